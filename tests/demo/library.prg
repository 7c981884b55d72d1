// Loading the module library from a program: the same handle twice, FUNC1 known by
// name only, still running after FREELIBRARY and after the registry let go of it; what
// message boxes show for values and what they return. The script answers the first
// three boxes (YES, NO, OK); every later one takes its default answer.
FUNCTION Main()
   LOCAL h1 := LoadLibrary( "test" ), h2 := LoadLibrary( "TEST.DLL" )
   LOCAL hInstance := GetResources()
   ? "answered", MsgYesNo( "Sure?" ), MsgYesNo( "Really?" )
   ? "loaded", h1 > 32, h1 == h2
   FreeLibrary( h1 )
   FreeLib32( h1 )
   ? "FUNC1 by name", ValType( &( "{ || Func1() }" ) )
   MsgInfo()
   MsgInfo( 3.99 )
   MsgInfo( -3.99 )
   MsgInfo( -5 )
   MsgInfo( 1000000000000 )
   MsgInfo( -1000000000000.5 )
   MsgInfo( NIL, .T. )
   MsgInfo( "text", 7.5 )
   MsgInfo( "text", NIL )
   MsgInfo( "a", "b", "c" )
   MsgInfo( {} )
   MsgInfo( ErrorNew() )
   MsgInfo( {|| 1 } )
   MsgInfo( SToD( "20240315" ) )
   Set( 4, "yyyy.mm.dd" )
   MsgInfo( SToD( "20240315" ), SToD( "" ) )
   MsgAlert( .F. )
   MsgStop( "stop" )
   ? "results", MsgInfo( "r" ), MsgAlert( "r" ), MsgStop( "r" ), MsgBeep(), MessageBeep( 16 )
   ? "yes/no", MsgYesNo( "Sure?" )
   ? "colour", ChooseColor( 255 ), ChooseColor( 255, 1 ), ChooseColor( "red" ), ChooseColor()
   ? "resources", hInstance > 32, SetResources( "TeSt" ) == h1, GetResources() == h1
   FreeLibrary( "test" )
   FreeResources()
   ? "instance again", GetResources() == hInstance
   Eval( &( "{ || Func1() }" ) )
   ? "done"
RETURN NIL
