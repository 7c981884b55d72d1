// Keys typed while the program is busy (calling functions) wait in the type-ahead buffer
// of 16 slots. The test creates the file "sent" once it has typed them.
PROCEDURE Main()
   LOCAL n := 0, t, s := ""
   SET(14, 16)
   ?? "BUSY "
   t := Seconds()
   DO WHILE !File("sent") .AND. Seconds() - t < 10
      n := Work(n)
   ENDDO
   t := Seconds()
   DO WHILE Seconds() - t < 0.3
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
