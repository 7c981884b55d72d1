// Keys without a keyboard (standard input at its end): INKEY(0), a timed INKEY and TONE
// answer at once; KEYBOARD fills the type-ahead, which INKEY, NEXTKEY and LASTKEY read;
// a full buffer keeps its first keys; setting 14 at 0 keeps one key.

PROCEDURE Main()
   LOCAL nStart, a, i

   nStart := Seconds()
   ? "INKEY(0):", Inkey(0)
   ? "INKEY(5):", Inkey(5)
   ? "INKEY(0.0005):", Inkey(0.0005)
   ? "INKEY():", Inkey()
   Tone(440, 200)
   Tone(440, 0)
   Tone("x", 10)
   ? "waited less than a second:", Seconds() - nStart < 1

   __Keyboard("ab" + Chr(13))
   ? "NEXTKEY():", NextKey(), "LASTKEY():", LastKey()
   ? "INKEY():", Inkey(), "LASTKEY():", LastKey()
   ? "INKEY(0):", Inkey(0)
   ? "INKEY(1):", Inkey(1), "LASTKEY():", LastKey()
   ? "INKEY() on an empty buffer:", Inkey(), "LASTKEY():", LastKey()

   __Keyboard("xyz")
   __Keyboard("q")               // KEYBOARD empties the buffer first
   ? "after a second KEYBOARD:", Inkey(), Inkey()
   __Keyboard("abc")
   __Keyboard()                  // no text: the buffer is emptied
   ? "after KEYBOARD with no text:", Inkey()

   SET(14, 16)
   __Keyboard("ABCDEFGHIJKLMNOPQRST")
   a := {}
   DO WHILE NextKey() != 0
      AAdd(a, Chr(Inkey()))
   ENDDO
   ? "20 keys into 16 slots:", Len(a), ""
   FOR i := 1 TO Len(a)
      ?? a[i]
   NEXT

   SET(14, 0)
   __Keyboard("uvw")
   ? "setting 14 at 0 keeps one key:", Inkey(), Inkey()
   SET(14, 50)

   __Keyboard(Chr(28) + Chr(255) + Chr(0) + "z")
   ? "bytes as keys:", Inkey(), Inkey(), Inkey()
   ?
RETURN
