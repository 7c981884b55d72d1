// Start-up and shutdown seen from a program: an INIT procedure runs before the start
// procedure, an EXIT procedure after QUIT; ERRORLEVEL sets the exit code; @Func() is a
// function pointer (a number); the start procedure receives no arguments here.

PROCEDURE Main( cArg )
   ? "main, argument type", ValType( cArg )
   ? "function pointer type", ValType( @Helper() )
   ErrorLevel( 3 )
   ? "before QUIT"
   QUIT
   ? "not reached"
RETURN

INIT PROCEDURE Starting()
   ?? "init procedure"
RETURN

EXIT PROCEDURE Ending()
   ? "exit procedure"
   ?
RETURN

STATIC FUNCTION Helper()
RETURN NIL
