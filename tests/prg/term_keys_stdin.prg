// Keys from a standard input that is no terminal: its bytes go through the same decoder
// as typed keys (escape sequences, UTF-8, a final lone ESC), only when a read asks; at
// its end no key can come any more and INKEY(0) answers 0 at once.

PROCEDURE Main()
   LOCAL k
   DO WHILE (k := Inkey(0)) != 0
      ?? LTrim(Str(k)) + " "
   ENDDO
   ? "then:", Inkey(0), Inkey(2)
   ?
RETURN
