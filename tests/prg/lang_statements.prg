// Every statement form: IF / ELSEIF / ELSE, DO WHILE and WHILE with EXIT and LOOP,
// FOR with positive, negative and fractional steps, DO CASE with OTHERWISE, the
// assignment forms, ";" separators and continued lines, ? and ??, the three string
// delimiters.

PROCEDURE Main()
   LOCAL i, n, s, a := 0

   // IF chains
   FOR i := 1 TO 4
      IF i == 1
         ?? "one "
      ELSEIF i == 2
         ?? "two "
      ELSEIF i == 3
         ?? "three "
      ELSE
         ?? "other "
      ENDIF
   NEXT i
   IF .F.
      ?? "never"
   END
   ? "IF done"

   // DO WHILE with LOOP and EXIT
   n := 0; s := ""
   DO WHILE .T.
      n++
      IF n % 2 == 0
         LOOP
      ENDIF
      IF n > 7
         EXIT
      ENDIF
      s += LTrim( Str( n ) )
   ENDDO
   ? "odd numbers", s, "stopped at", LTrim( Str( n ) )

   // WHILE opens the same loop
   n := 3
   WHILE n > 0
      n -= 1
   END
   ? "while left", n

   // FOR with steps
   s := ""
   FOR i := 10 TO 1 STEP -3
      s += LTrim( Str( i ) ) + " "
   NEXT
   ? "down by 3:", s
   s := ""
   FOR i := 1 TO 2 STEP 0.5
      s += LTrim( Str( i, 4, 1 ) ) + " "
   NEXT
   ? "by halves:", s
   FOR i := 5 TO 1
      ? "never runs"
   NEXT
   ? "empty loop leaves the counter at", i
   FOR i := 1 TO 3
      IF i == 2
         EXIT
      ENDIF
   NEXT
   ? "EXIT from FOR at", i

   // nested loops: EXIT leaves the inner one only
   s := ""
   FOR i := 1 TO 3
      FOR n := 1 TO 3
         IF n > i
            EXIT
         ENDIF
         s += "*"
      NEXT
      s += "|"
   NEXT
   ? "triangle", s

   // DO CASE
   FOR i := 1 TO 3
      DO CASE
      CASE i == 1
         ?? "case one "
      CASE i == 2
         ?? "case two "
      OTHERWISE
         ?? "otherwise "
      ENDCASE
   NEXT
   DO CASE
   CASE .F.
      ? "never"
   ENDCASE

   // assignment forms
   a := 10
   a += 5; a -= 3; a *= 2; a /= 4; a %= 4
   ? "compound", a
   a = 7
   ? "statement '=' assigns", a
   ? "post and pre", a++, a, ++a, a--, --a
   a := n := 2
   ? "chained", a, n
   ? "iif", IIf( a > 1, "big", "small" ), IF( a > 5, "big", "small" )

   // a statement continued on the next lines
   s := "con" + ;
        "tin" + ;
        "ued"
   ? s
   a := 2 ;
      * 3
   ? "a continued line may start with *", a
   ?? " and", "more"
   ? "strings:", 'single', [bracketed], Bracketed(), "0x1F is", 0x1F
   ?
RETURN

FUNCTION Bracketed()
RETURN [after RETURN]
