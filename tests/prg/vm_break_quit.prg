// BREAK outside any sequence ends the program through the normal shutdown: the rest of
// the program does not run, the exit procedures do, and the exit code stays 0.

PROCEDURE Main()
   ? "before"
   Helper()
   ? "not reached"
   ErrorLevel( 3 )
RETURN

PROCEDURE Helper()
   Break( "gone" )
   ? "not reached either"
RETURN

EXIT PROCEDURE Bye()
   ? "exit procedure ran"
RETURN
