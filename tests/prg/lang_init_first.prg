// A program that begins with its INIT and EXIT procedures: they run at start-up and at
// shutdown, and the first other procedure is the one the program starts with.
INIT PROCEDURE Setup()
   ? "init runs first"
RETURN

EXIT PROCEDURE Finish()
   ? "exit runs last"
RETURN

PROCEDURE Main()
   ? "the program starts here"
RETURN

PROCEDURE NotStarted()
   ? "not reached"
RETURN
