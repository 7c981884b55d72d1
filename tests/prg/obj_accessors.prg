// Data members read and written with every kind of value: the old value released when a
// new one replaces it (also when the new value lies inside the old one or is the object
// itself), the assignment's own value, a setter sent without an argument or with one
// passed by reference, self passed by reference, and slots an object created before
// its class grew does not have yet.
PROCEDURE Main()
   LOCAL o := TBox():New(), p, x, aValues, n

   aValues := { 7, 2.5, "text", .T., { 1, "two" }, {|| 3 }, Date() - Date(), NIL, 12 }
   FOR n := 1 TO Len( aValues )
      x := ( o:xValue := aValues[ n ] )
      Show( "set " + LTrim( Str( n ) ), { x, o:xValue } )
   NEXT

   o:xValue := "abc"
   o:xValue += "def"
   Show( "string grown in place", o:xValue )
   o:xValue := { "outer", { "inner" } }
   o:xValue := o:xValue[ 2 ]
   Show( "value from inside the old one", o:xValue )
   o:xValue := o
   Show( "the object in its own slot", { o:xValue:ClassName, o:xValue:nCount } )
   o:xValue:nCount := 41
   Show( "written through itself", o:nCount )
   o:xValue := NIL

   Show( "setter without argument", { o:_nCount(), o:nCount } )
   x := 5
   Show( "setter given a reference", o:_nCount( @x ) )
   x := 6
   Show( "the slot keeps the value", o:nCount )

   o:nCount := 1
   Bump( @o )
   Bump( @o )
   Show( "self passed by reference", o:nCount )

   p := TBox():New()
   __ObjAddData( o, "cLate" )
   Show( "slot beyond an old object", { o:cLate, Len( o ) } )
   o:cLate := "late"
   Show( "set beyond it", { o:cLate, Len( o ) } )
   Show( "another old object", { p:cLate, __ObjSendMsg( p, "_cLate", 9 ), p:cLate } )

   Show( "chained assignment", { x := o:nCount := o:xValue := "same", x, o:nCount, o:xValue } )
RETURN

STATIC PROCEDURE Bump( oBox )
   oBox:nCount := oBox:nCount + 1
RETURN

CLASS TBox
   DATA xValue
   DATA nCount INIT 0
ENDCLASS

#include "obj_show.ch"
