// A display batch: nothing drawn and the cursor hidden until its end.
PROCEDURE Main()
   Scroll()
   DevPos(1, 1)
   DevOut("BEFORE")
   DispBegin()
   DevPos(2, 1)
   DevOut("INSIDE")
   Inkey(0)
   DispEnd()
   Inkey(0)
RETURN
