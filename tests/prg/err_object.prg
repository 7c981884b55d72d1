// The error object: its class, data and defaults; ERRORBLOCK's answer and when it
// changes; __ERRRT_BASE's fields; descriptions from the language table; the argument
// arrays of the machine's errors.

PROCEDURE Main()
   LOCAL e := ErrorNew(), bOld, x

   Show( "class", e:ClassName )
   Show( "Args", e:Args )
   Show( "flags", { e:CanDefault, e:CanRetry, e:CanSubstitute } )
   Show( "Cargo", e:Cargo )
   Show( "texts", { e:Description, e:FileName, e:Operation, e:SubSystem } )
   Show( "numbers", { e:GenCode, e:OsCode, e:Severity, e:SubCode, e:Tries } )
   e:Cargo := "mine"
   Show( "Cargo set", e:Cargo )
   Show( "second object is fresh", ErrorNew():Cargo )
   Show( "no CVObject messages", __ObjHasMsg( e, "IsKindOf" ) )
   Show( "second class handle is the same", ErrorNew():ClassH == e:ClassH )

   // Blocks tell themselves apart by what they give for NIL.
   bOld := ErrorBlock()
   Show( "ErrorBlock() is a block", ValType( bOld ) )
   ErrorBlock( {| o | IIF( o == NIL, "first", Break( o ) ) } )
   Show( "now in force", Eval( ErrorBlock() ) )
   Show( "ErrorBlock() changes nothing", Eval( ErrorBlock() ) )
   x := ErrorBlock( {| o | IIF( o == NIL, "second", Break( o ) ) } )
   Show( "ErrorBlock( b ) returns the previous one", Eval( x ) )
   ErrorBlock( 42 )
   Show( "a non-block changes nothing", Eval( ErrorBlock() ) )
   ErrorBlock( bOld )

   x := Catch( {|| __ErrRT_Base( 1, 3000, NIL, "MYOP" ) } )
   Show( "__ERRRT_BASE", ErrText( x ) )
   Show( "its Args", x:Args )
   Show( "its severity", x:Severity )
   Show( "its flags", { x:CanDefault, x:CanRetry, x:CanSubstitute } )
   x := Catch( {|| __ErrRT_Base( 5, 1, NIL, "DIV", 1, 7 ) } )
   Show( "description of code 5", x:Description )
   Show( "one argument", x:Args )
   x := Catch( {|| __ErrRT_Base( 12, 1001, "Own text", "F", 1, { 1, 2 } ) } )
   Show( "1001 takes an array as the arguments", x:Args )
   Show( "own description", x:Description )
   x := Catch( {|| __ErrRT_Base( 2, 99, NIL, "F", 1, { 1, 2 } ) } )
   Show( "other subcodes wrap the array", x:Args )
   x := Catch( {|| __ErrRT_SBase( 33, 1, NIL, "S" ) } )
   Show( "__ERRRT_SBASE", ErrText( x ) )
   Show( "substitutable", x:CanSubstitute )
   x := Catch( {|| NoSuchFunction( 1, "two" ) } )
   Show( "undefined function", ErrText( x ) )
   Show( "its Args", x:Args )
   Show( "descriptions", { Desc( 0 ), Desc( 2 ), Desc( 13 ), Desc( 16 ), Desc( 41 ), Desc( 46 ), Desc( 50 ), Desc( 9 ) } )

RETURN

STATIC FUNCTION Desc( nCode )
RETURN Catch( {|| __ErrRT_Base( nCode, 0, NIL, "" ) } ):Description

#include "obj_show.ch"
