// Positioned output that never reaches standard output in stream mode.
PROCEDURE Main()
   ?? "stdout"
   DispBox(0, 0, 2, 9, "+-+|+-+|")
   DevPos(1, 2)
   DevOut("dump")
RETURN
