// Multiple inheritance: data, inline and plain methods of the second super class, the
// first super class winning a message both define, casts to either super class with
// their own data and inlines, PROCNAME through a cast, and the class stack after it.

PROCEDURE Main()
   LOCAL o := TBoth():New()

   Show( "class", o:ClassName )
   Show( "data of each", { o:cLeft, o:cRight, o:nRight, o:cOwn } )
   Show( "first super wins", o:Name() )
   Show( "inline of the second super", o:RightOnly() )
   Show( "cast to the first", o:TLeft:Name() )
   Show( "cast to the second", o:TRight:Name() )
   Show( "data through the second cast", o:TRight:nRight )
   o:TRight:nRight := 5
   Show( "set through the cast", o:nRight )
   Show( "Super is the first", o:Super:Name() )
   Show( "methods through casts", o:Who() )
   Show( "class stack restored", o:Me() )
   Show( "derived from TRight", o:IsDerivedFrom( "TRight" ) )
   Show( "derived from TLeft", __ObjDerivedFrom( o, "tleft" ) )
   Show( "derived from CVObject", __ObjDerivedFrom( o, "CVObject" ) )
   Show( "TRight not from TBoth", TRight():IsDerivedFrom( o ) )
   Show( "data count", __Cls_CntData( o:ClassH ) )

RETURN

CLASS TLeft
   DATA cLeft INIT "left"
   METHOD Name() INLINE "TLeft:" + ::cLeft
   METHOD Who()
ENDCLASS

METHOD Who() CLASS TLeft
RETURN "left " + ProcName( 0 )

CLASS TRight
   DATA cRight INIT "right"
   DATA nRight INIT 2
   METHOD Name() INLINE "TRight:" + ::cRight
   METHOD RightOnly() INLINE ::cRight + "!"
   METHOD Who()
ENDCLASS

METHOD Who() CLASS TRight
RETURN "right " + ProcName( 0 )

CLASS TBoth FROM TLeft, TRight
   DATA cOwn INIT "own"
   METHOD Who()
   METHOD Me()
ENDCLASS

METHOD Who() CLASS TBoth
RETURN ::TLeft:Who() + " / " + ::TRight:Who()

METHOD Me() CLASS TBoth
RETURN ProcName( 0 )

#include "obj_show.ch"
