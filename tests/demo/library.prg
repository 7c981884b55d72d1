// Loading the module library from a program: the same handle twice, FUNC1 known by
// name only, still running after FREELIBRARY; and what message boxes show for values.
FUNCTION Main()
   LOCAL h1 := LoadLibrary( "test" ), h2 := LoadLibrary( "TEST.DLL" )
   ? "loaded", h1 > 32, h1 == h2
   FreeLibrary( h1 )
   ? "FUNC1 by name", ValType( &( "{ || Func1() }" ) )
   MsgInfo()
   MsgInfo( 3.99 )
   MsgInfo( -5 )
   MsgInfo( NIL, .T. )
   MsgInfo( "a", "b", "c" )
   MsgInfo( {} )
   MsgInfo( {|| 1 } )
   MsgAlert( .F. )
   MsgStop( "stop" )
   ? "yes/no", MsgYesNo( "Sure?" )
   ? "colour", ChooseColor( 255 )
   Eval( &( "{ || Func1() }" ) )
   ? "done"
RETURN NIL
