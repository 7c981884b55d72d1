// A message box asked on the terminal in the middle of a full-screen program.
PROCEDURE Main()
   Scroll()
   DevPos(3, 3)
   DevOut("BEFORE")
   MsgInfo("a question")
   DevPos(4, 3)
   DevOut("AFTER")
   Inkey(0)
RETURN

