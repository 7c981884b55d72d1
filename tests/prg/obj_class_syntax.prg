// Classes declared with the CLASS syntax: data with initial values and type defaults,
// class data, constructor, methods, inline and virtual methods, MESSAGE ... METHOD,
// single inheritance with Super, PROCNAME inside an inherited method, and a message the
// class does not have.

PROCEDURE Main()
   LOCAL o := TCounter():New(), o2, oBig, oProxy

   Show( "class", o:ClassName )
   Show( "nValue", o:nValue )
   Show( "nSteps (AS Numeric)", o:nSteps )
   Show( "lDone (AS Logical)", o:lDone )
   Show( "cLabel (no type)", o:cLabel )
   Show( "aItems", o:aItems )
   o:Step( 5 ):Step( 1 )
   Show( "after two steps", o:nValue )
   Show( "nSteps", o:nSteps )
   o:Advance( 4 )
   Show( "Advance is Step", o:nValue )
   Show( "Double inline", o:Double() )
   Show( "Later virtual", o:Later() )
   AAdd( o:aItems, "x" )

   o2 := TCounter():New( 3 )
   Show( "second nValue", o2:nValue )
   Show( "own aItems", o2:aItems )
   Show( "class data counts both", o:nMade )
   // Class data, initial values and inline blocks live in the class table: a collection
   // must keep them.
   CV_GCALL()
   Show( "after a collection: initial value", TCounter():New():aItems )
   Show( "after a collection: class data", o:nMade )
   Show( "after a collection: inline", o:Double() )

   oBig := TBigCounter():New( 50 )
   Show( "derived class", oBig:ClassName )
   Show( "inherited data", oBig:nValue )
   oBig:Step( 3 )
   Show( "Super:Step", oBig:nValue )
   Show( "nSteps through Super", oBig:nSteps )
   Show( "lDone", oBig:lDone )
   Show( "PROCNAME in inherited method", oBig:Where() )
   Show( "PROCNAME in own method", o:Where() )
   Show( "derived from TCounter", oBig:IsDerivedFrom( "TCounter" ) )
   Show( "TCounter from derived", o:IsKindOf( oBig ) )

   oProxy := TProxy():New()
   Show( "own error handler", oProxy:Anything( 1 ) )
   Show( "own error handler, setter", oProxy:Thing := 2 )
   Show( "data still answered", oProxy:cLast )

   Try( "missing message", {|| o:Bar() } )
   Try( "missing setter", {|| o:Bar := 1 } )
   Try( "missing message, derived", {|| oBig:Frob( 1, 2 ) } )

RETURN

CLASS TCounter
   DATA nValue INIT 10
   DATA nSteps AS Numeric
   DATA lDone AS Logical
   DATA cLabel
   DATA aItems INIT {}
   CLASSDATA nMade INIT 0
   METHOD New( nStart ) CONSTRUCTOR
   METHOD Step( n )
   METHOD Where()
   METHOD Double() INLINE ::nValue * 2
   METHOD Later() VIRTUAL
   MESSAGE Advance METHOD Step
ENDCLASS

METHOD New( nStart ) CLASS TCounter
   IF nStart != NIL
      ::nValue := nStart
   ENDIF
   ::nMade := ::nMade + 1
RETURN Self

METHOD Step( n ) CLASS TCounter
   ::nValue += n
   ::nSteps++
RETURN Self

METHOD Where() CLASS TCounter
RETURN ProcName( 0 )

CLASS TBigCounter FROM TCounter
   DATA nLimit INIT 100
   METHOD Step( n )
ENDCLASS

METHOD Step( n ) CLASS TBigCounter
   ::Super:Step( n * 10 )
   IF ::nValue >= ::nLimit
      ::lDone := .T.
   ENDIF
RETURN Self


CLASS TProxy
   DATA cLast INIT "none"
   ERROR HANDLER Proxy_OnError
ENDCLASS

// Answers every message the class lacks with the message's name.
METHOD Proxy_OnError( xValue ) CLASS TProxy
RETURN "handled " + __GetMessage() + IIF( xValue == NIL, "", " " + LTrim( Str( xValue ) ) )

#include "obj_show.ch"
