// Colours and the cursor through SET(15), SET(16), SETCOLOR and SETCURSOR: colour strings
// are parsed into the terminal's table and printed back from it; cursor shapes outside
// 0 to 4 are refused and leave the shape as it was.

PROCEDURE Main()
   ? "SET(15):", SET(15)
   ? "SET(15, 'gr+/b,W/N') returns:", SET(15, "gr+/b,W/N")
   ? "SET(15):", SET(15)
   ? "SETCOLOR():", SetColor()
   ? "SETCOLOR('w/r*, , bg/rb, x') returns:", SetColor("w/r*, , bg/rb, x")
   ? "now:", SetColor()
   ? "SETCOLOR(''):", SetColor(""), "->", SetColor()
   ? "numbers and U, I:", SetColor("14/1,U,I,+/7"), "->", SetColor()
   ? "SETCOLOR(5) changes nothing:", SetColor(5), "->", SetColor()
   SetColor("W+/B*,W+/B*,W+/B*,W+/B*,W+/B*,W+/B*,W+/B*,W+/B*,W+/B*,W+/B*")
   ? "ten entries, whole ones shown:", SetColor()
   ? "length:", Len(SetColor())
   SetColor("W/N,N/W,N/N,N/N,N/W")

   ? "SET(16):", SET(16)
   ? "SET(16, 0) returns:", SET(16, 0), "now:", SET(16)
   ? "SET(16, 3) returns:", SET(16, 3), "now:", SET(16)
   ? "SET(16, 5) returns:", SET(16, 5), "now:", SET(16)
   ? "SET(16, -1) returns:", SET(16, -1), "now:", SET(16)
   ? "SET(16, 'x') returns:", SET(16, "x"), "now:", SET(16)
   ? "SETCURSOR(4) returns:", SetCursor(4), "now:", SetCursor()
   ? "SETCURSOR(1) returns:", SetCursor(1), "now:", SetCursor()
   ?
RETURN
