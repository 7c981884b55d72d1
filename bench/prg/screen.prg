// Full-screen repaints: every frame changes every cell (character and colour) inside a
// display batch, so each DISPEND sends the whole screen. Writes "frames seconds" to the
// file named by its second argument.
PROCEDURE Main(cFrames, cOut)
   LOCAL n := Val(cFrames), i, r, t, cLine
   t := Seconds()
   FOR i := 1 TO n
      DispBegin()
      SetColor(IIf(i % 2 == 0, "W+/B", "GR+/R"))
      cLine := Replicate(Chr(65 + i % 26), MaxCol() + 1)
      FOR r := 0 TO MaxRow()
         DevPos(r, 0)
         DispOut(cLine)
      NEXT
      DispEnd()
   NEXT
   t := Seconds() - t
   MemoWrit(cOut, LTrim(Str(n)) + " " + LTrim(Str(t, 10, 3)) + " " + LTrim(Str((MaxRow() + 1) * (MaxCol() + 1))))
RETURN
