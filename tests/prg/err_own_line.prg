// An error report starts on a line of its own, also when the program's last output did
// not end its line and both streams go to one place (standard error merged into
// standard output here, as on a terminal).
PROCEDURE Main()
   ? "the last line, not ended"
   OutErr( "error output, not ended" )
   ?? NoSuchFunction()
RETURN
