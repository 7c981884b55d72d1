// Small whole programs: recursion, sorting an array in place, a sieve, string building
// in loops, a table of blocks, and a static counter shared by two functions.

STATIC s_nCalls := 0

PROCEDURE Main()
   LOCAL a := { 5, 3, 9, 1, 7, 2 }, i, c := "", aOps, aPrimes

   ? "fib(15)", Fib( 15 ), "calls", s_nCalls
   Sort( a )
   FOR i := 1 TO Len( a )
      c += LTrim( Str( a[ i ] ) ) + IIf( i < Len( a ), ",", "" )
   NEXT
   ? "sorted", c
   aPrimes := Sieve( 50 )
   c := ""
   AEvalSimple( aPrimes, {| n | c += LTrim( Str( n ) ) + " " } )
   ? "primes", c
   aOps := { { "+", {| x, y | x + y } }, { "-", {| x, y | x - y } }, { "*", {| x, y | x * y } } }
   FOR i := 1 TO Len( aOps )
      ?? aOps[ i ][ 1 ], Eval( aOps[ i ][ 2 ], 7, 3 ), ""
   NEXT
   ? "reversed", Reverse( "Corvina" )
   ?
RETURN

FUNCTION Fib( n )
   s_nCalls++
RETURN IIf( n < 2, n, Fib( n - 1 ) + Fib( n - 2 ) )

PROCEDURE Sort( a )
   LOCAL i, j, t
   FOR i := 1 TO Len( a ) - 1
      FOR j := 1 TO Len( a ) - i
         IF a[ j ] > a[ j + 1 ]
            t := a[ j ]
            a[ j ] := a[ j + 1 ]
            a[ j + 1 ] := t
         ENDIF
      NEXT
   NEXT
RETURN

FUNCTION Sieve( nMax )
   LOCAL aFlags[ nMax ], aOut := {}, i, j
   FOR i := 2 TO nMax
      IF aFlags[ i ] == NIL
         AAdd( aOut, i )
         FOR j := i * i TO nMax STEP i
            aFlags[ j ] := .F.
         NEXT
      ENDIF
   NEXT
RETURN aOut

PROCEDURE AEvalSimple( a, b )
   LOCAL i
   FOR i := 1 TO Len( a )
      Eval( b, a[ i ] )
   NEXT
RETURN

FUNCTION Reverse( c )
   LOCAL r := "", i
   FOR i := Len( c ) TO 1 STEP -1
      r += SubStr( c, i, 1 )
   NEXT
RETURN r
