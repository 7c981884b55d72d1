// BEGIN SEQUENCE / RECOVER / BREAK: a break in a called function resumes at the
// caller's RECOVER with the value; nested sequences; a break with no value; EXIT, LOOP
// and RETURN that leave a sequence, after which breaks still reach the right RECOVER.

PROCEDURE Main()
   LOCAL x, i, n

   BEGIN SEQUENCE
      ? "body runs"
      Thrower( "from a function" )
      ? "not reached"
   RECOVER USING x
      ? "recovered:", x
   END SEQUENCE

   BEGIN SEQUENCE
      BEGIN SEQUENCE
         Break( "inner" )
      RECOVER USING x
         ? "inner recover:", x
      END
      Break( "outer" )
   RECOVER USING x
      ? "outer recover:", x
   END

   BEGIN SEQUENCE
      Break()
   RECOVER USING x
      ? "break without a value:", ValType( x )
   END

   BEGIN SEQUENCE
      ? "no break"
   RECOVER
      ? "not reached"
   END
   ? "after a quiet sequence"

   n := 0
   FOR i := 1 TO 5
      BEGIN SEQUENCE
         IF i == 2
            LOOP
         ENDIF
         IF i == 4
            EXIT
         ENDIF
         n += i
      END
   NEXT
   ? "loop left the sequences", i, n
   BEGIN SEQUENCE
      Break( "still caught" )
   RECOVER USING x
      ? x
   END

   ? "returned from a sequence:", Early()
   BEGIN SEQUENCE
      Deep( 3 )
   RECOVER USING x
      ? "from three calls down:", x
   END
   ? "done"
RETURN

PROCEDURE Thrower( c )
   Break( c )
RETURN

FUNCTION Early()
   BEGIN SEQUENCE
      RETURN "early"
   END
RETURN "late"

PROCEDURE Deep( n )
   IF n == 0
      Break( "deep" )
   ENDIF
   Deep( n - 1 )
RETURN
