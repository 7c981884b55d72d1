// FUNC1 is named at run time before the library that defines it is loaded: the block
// compiled first calls the library's function once it is there, and nothing leaks.
FUNCTION Main()
   LOCAL b := &( "{ || Func1() }" )
   LoadLibrary( "test.dll" )
   Eval( b )
   ? "done"
RETURN NIL
