// The start-up module's console error handler: a zero divisor gives 0 and the program
// goes on; an undefined function writes the error line and the call trace to the error
// output and ends the program with exit code 1.

PROCEDURE Main()
   LOCAL n0 := 0, n7 := 7

   QQOut( "7 / 0 = " + LTrim( Str( n7 / n0 ) ) + Chr( 10 ) )
   Level1()
   QQOut( "not reached" + Chr( 10 ) )
RETURN

STATIC PROCEDURE Level1()
   Func1()
RETURN
