// The start-up module's console error handler: a zero divisor gives 0 and the program
// goes on, so does an error that allows a default; an undefined function writes the
// error line and the call trace to the error output and ends with exit code 1.

PROCEDURE Main()
   LOCAL n0 := 0, n7 := 7

   QQOut( "7 / 0 = " + LTrim( Str( n7 / n0 ) ) + Chr( 10 ) )
   Set( 19, "/nonexistent-dir/zz/alt" )
   QQOut( "the alternate file is left out" + Chr( 10 ) )
   Level1()
   QQOut( "not reached" + Chr( 10 ) )
RETURN

STATIC PROCEDURE Level1()
   Func1()
RETURN
