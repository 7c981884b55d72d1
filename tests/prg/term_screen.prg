// The screen in stream mode: positioned output stays in the shadow screen (read back
// with SAVESCREEN) and never reaches standard output; ? moves the kept position as a
// teletype would; positions may lie off the screen and are held at the 16-bit range.
// The results are collected first and printed at the end, so that ? does not write over
// the screen being looked at.

STATIC s_aOut := {}

PROCEDURE Main()
   LOCAL cSaved, n

   ?? "abc"
   Pos("after ?? abc")
   ? "x"
   Pos("after ? x")
   SetPos(10, 20)
   Pos("SETPOS(10, 20)")
   SetPosBS()
   Pos("SETPOSBS()")
   SetPos(5)
   Pos("SETPOS(5): nothing")
   SetPos(-3, 200)
   Pos("SETPOS(-3, 200): kept off the screen")
   SetPos(65536, -70000)
   Pos("SETPOS(65536, -70000): held")
   Scroll()
   Say("MAXROW/MAXCOL: " + Num(MaxRow()) + " " + Num(MaxCol()))

   DevPos(2, 3)
   DevOut("hello")
   Pos("DEVPOS(2, 3) DEVOUT(hello)")
   DevOut(12)
   DispOut("X", "W+/B")
   Say("row 2: [" + Screen(2, 0, 22) + "]")
   Say("attributes: " + Attrs(2, 3, 2) + " / " + Attrs(2, 18, 2))
   DevPos(0, 77)
   DevOut("clipped")
   Say("row 0 end: [" + Screen(0, 75, 5) + "]")
   DevPos(1, -2)
   DevOut("..left")
   Say("row 1 start: [" + Screen(1, 0, 5) + "]")

   DispBox(5, 0, 7, 4)
   DispBox(5, 10, 7, 14, 2)
   DispBox(5, 20, 7, 24, "abcdefgh.")
   Pos("after DISPBOX")
   FOR n := 5 TO 7
      Say("box row: [" + Screen(n, 0, 25) + "]")
   NEXT

   cSaved := SaveScreen(5, 0, 7, 4)
   Say("SAVESCREEN lengths: " + Num(Len(cSaved)) + " " + Num(Len(SaveScreen())) + " " + ;
       Num(Len(SaveScreen(-5, -5, 100, 200))))
   Scroll(5, 0, 7, 4, 1)
   Say("scrolled up: [" + Screen(5, 0, 5) + "][" + Screen(6, 0, 5) + "][" + Screen(7, 0, 5) + "]")
   Scroll(5, 0, 7, 4)
   Say("cleared: [" + Screen(5, 0, 5) + "]")
   RestScreen(5, 0, 7, 4, cSaved)
   Say("restored: [" + Screen(5, 0, 5) + "]")
   RestScreen(6, 0, 6, 4, "AxBxC")
   Say("short buffer: [" + Screen(6, 0, 5) + "]")

   Say("DISPCOUNT: " + Num(DispCount()))
   DispBegin()
   DispBegin()
   Say("after two DISPBEGIN: " + Num(DispCount()))
   DispEnd()
   DispEnd()
   DispEnd()
   Say("after three DISPEND: " + Num(DispCount()))

   Say("SETMODE(50, 132): " + IIf(SetMode(50, 132), ".T.", ".F.") + " " + Num(MaxRow()) + " " + Num(MaxCol()))
   Say("SETMODE(10, 20): " + IIf(SetMode(10, 20), ".T.", ".F.") + " " + Num(MaxRow()) + " " + Num(MaxCol()))
   Say("SETMODE(0, 80): " + IIf(SetMode(0, 80), ".T.", ".F.") + " " + Num(MaxRow()) + " " + Num(MaxCol()))

   FOR n := 1 TO Len(s_aOut)
      ? s_aOut[n]
   NEXT
   ?
RETURN

STATIC PROCEDURE Say(cLine)
   AAdd(s_aOut, cLine)
RETURN

STATIC PROCEDURE Pos(cWhat)
   Say(cWhat + ": " + Num(Row()) + " " + Num(Col()))
RETURN

STATIC FUNCTION Num(n)
RETURN LTrim(Str(n))

// The characters of n cells from (r, c), box characters as letters.
STATIC FUNCTION Screen(r, c, n)
   LOCAL s := SaveScreen(r, c, r, c + n - 1), out := "", i, ch
   FOR i := 1 TO Len(s) STEP 2
      ch := SubStr(s, i, 1)
      DO CASE
      CASE Asc(ch) >= 128
         ch := "<" + LTrim(Str(Asc(ch))) + ">"
      ENDCASE
      out += ch
   NEXT
RETURN out

// The attributes of n cells from (r, c), as numbers.
STATIC FUNCTION Attrs(r, c, n)
   LOCAL s := SaveScreen(r, c, r, c + n - 1), out := "", i
   FOR i := 2 TO Len(s) STEP 2
      out += LTrim(Str(Asc(SubStr(s, i, 1)))) + " "
   NEXT
RETURN RTrim(out)
