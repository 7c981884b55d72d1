// The host application's main procedure: loads the module library, calls its FUNC1
// by name through a codeblock compiled at run time, and shows a message back here.

FUNCTION Main()

   LOCAL hDLL

   hDLL := LoadLibrary( "test.dll" )

   Eval( &( "{ || Func1() }" ) )

   // back in the executable
   MsgInfo( "Back to the EXE" )

   FreeLibrary( hDLL )

RETURN NIL
