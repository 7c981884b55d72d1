// Keys typed while the program is busy wait in the type-ahead buffer of 16 slots.
PROCEDURE Main()
   LOCAL n := 0, t, s := ""
   SET(14, 16)
   ?? "BUSY "
   t := Seconds()
   DO WHILE Seconds() - t < 1.5
      n := Work(n)
   ENDDO
   DO WHILE NextKey() != 0
      s += Chr(Inkey())
   ENDDO
   ?? "GOT " + LTrim(Str(Len(s))) + " " + s + " END"
   Inkey(0)
RETURN

STATIC FUNCTION Work(n)
RETURN n + 1
