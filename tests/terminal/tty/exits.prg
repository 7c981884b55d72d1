// Leaves in the way its argument names, with the screen addressed, the cursor hidden and
// mouse reporting on where a read is waiting.
PROCEDURE Main(cHow)
   SetColor("W+/B")
   Scroll()
   DispBox(2, 2, 10, 40, 2)
   SetCursor(0)
   DevPos(4, 4)
   DevOut("EXITS " + cHow)
   DO CASE
   CASE cHow == "normal"
      Inkey(0)
      RETURN
   CASE cHow == "quit"
      Inkey(0)
      QUIT
   CASE cHow == "error"
      Inkey(0)
      NoSuchFunction()
   CASE cHow == "fatal"
      Inkey(0)
      ErrorBlock({|e| "not an answer"})   // for an error that takes retry or default only
      SET(19, "/nonexistent-dir/zz/alt")
   CASE cHow == "cancel" .OR. cHow == "signal"
      Inkey(0, 255)        // mouse reporting on while it waits
   CASE cHow == "loop"
      DO WHILE .T.
         Work()
      ENDDO
   ENDCASE
   SetPos(12, 4)
   DevOut("NOT CANCELLED")
   Inkey(0)
RETURN

STATIC PROCEDURE Work()
RETURN

EXIT PROCEDURE Bye()
   OutErr("exit procedure ran" + Chr(10))
RETURN
