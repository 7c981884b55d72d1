// One call site run again and again, as loops and recursion run it: the machine keeps
// what it learnt of the callee at the site on its first call, and every later call must
// see what the first saw. Values of every kind reach the same site in turn (the computed
// argument n - 1, the two results summed by RETURN f() + g(), the old return value),
// fresh NIL locals on every entry, extra and missing arguments, a computed argument that
// is not the first, calls by DO and calls whose value is dropped, privates released at each
// return, errors raised inside the callee and at the call site, a BREAK in the right
// operand of the sum, and the line a call sees from the ways of a condition.
// (The expected output was made with fusing switched off.)

MEMVAR cShared, nTotal

PROCEDURE Main()
   LOCAL aValues, i, x, k, r, cWhere, bOld
   PRIVATE cShared, nTotal

   // recursion: the sum and the difference of two calls, the argument computed
   ? "fib", Fib( 20 ), Diff( 10 ), Fact( 12 ), Fact( 13 )
   // sums past the 16- and 32-bit limits, and doubles, at the same two sites
   ? "wide", Str( Tri( 300 ) ), Str( Tri( 70000 ) ), Str( Tri( 5.5 ) ), Str( Tri( 100000.25 ) )

   // each kind of value at one site whose argument is computed (n - 1) and whose
   // result is summed (RETURN x + Same( n - 1 ) and x - Same( n - 1 ))
   aValues := { 5, -32768, 32768, 2147483647, -2147483648, 1.5, 2.25, "ab", SToD( "20240229" ), NIL, .T. }
   FOR i := 1 TO Len( aValues )
      x := aValues[ i ]
      ? "plus", ValType( x ), Shown( Try( {|| PlusNext( x ) } ) )
      ? "minus", ValType( x ), Shown( Try( {|| MinusNext( x ) } ) )
      ? "sum of", ValType( x ), Shown( Try( {|| SumBoth( x, 1 ) } ) ), Shown( Try( {|| SumBoth( 1, x ) } ) )
   NEXT
   // strings summed by the same site as numbers were
   ? "concat", Glue( 4 ), Glue( 0 ), SumBoth( "a", "b" ), SumBoth( 2, 3 )

   // the old return value: a string, then numbers, then a string again, at one site
   r := ""
   FOR i := 1 TO 6
      r := r + ValType( Either( i ) ) + "/"
   NEXT
   ? "return item", r

   // fresh locals on every entry, and what the callee sees of its arguments
   r := ""
   FOR i := 1 TO 4
      r := r + Fresh( i ) + " "
   NEXT
   ? "fresh", r
   r := ""
   FOR i := 1 TO 3
      r := r + LTrim( Str( Count( i, i + 1, i + 2 ) ) ) + LTrim( Str( Count() ) ) + LTrim( Str( Count( i ) ) ) + " "
   NEXT
   ? "counts", r
   r := ""
   FOR i := 1 TO 3
      r := r + Pair( i, i * 10 - 1 ) + " " + Pair( "s", i - 1 ) + " "
   NEXT
   ? "second computed", r

   // procedures called by DO and a function whose value is dropped, at repeated sites
   nTotal := 0
   FOR i := 1 TO 5
      Accum( i * 2 )
      Same( i - 1 )
      Accum( i )
   NEXT
   ? "do", nTotal

   // privates made by the callee are released when it returns
   cShared := "main"
   r := ""
   FOR i := 1 TO 3
      r := r + Hide( i ) + ":" + cShared + " "
   NEXT
   ? "privates", r

   // an error inside the callee, after calls that went well: raised in its frame
   cWhere := ""
   bOld := ErrorBlock( {| e | cWhere := cWhere + ProcName( 1 ) + " " + LTrim( Str( ProcLine( 1 ) ) ) + " " + ;
      e:operation + "; ", 0 } )
   k := 0
   FOR i := 1 TO 4
      k := k + Risky( iif( i == 3, "x", i ) )
   NEXT
   ? "callee error", k, cWhere
   // the computed argument stops being a number: the error is the caller's
   cWhere := ""
   k := 0
   aValues := { 3, 4, "y", 5 }
   FOR i := 1 TO Len( aValues )
      x := aValues[ i ]
      k := k + Same( x - 1 )
   NEXT
   ? "argument error", k, cWhere
   ErrorBlock( bOld )

   // where the callee is called from, seen from inside it
   r := ""
   FOR i := 1 TO 3
      r := r + Where( i ) + " "
   NEXT
   ? "where", r

   // a BREAK in the right operand of the sum, recovered two calls up, and the site again
   FOR i := 1 TO 3
      BEGIN SEQUENCE
         r := BreakAt( 4, i )
      RECOVER USING r
         r := "broke " + r
      END SEQUENCE
      ? "break", i, r
   NEXT

   // a condition whose ways on stay in its statement: a call there sees its line
   ? "condition line", LinesInCondition( 1 ), LinesInCondition( 5 )
RETURN

STATIC FUNCTION Fib( n )
   IF n < 2
      RETURN n
   ENDIF
RETURN Fib( n - 1 ) + Fib( n - 2 )

STATIC FUNCTION Diff( n )
   IF n < 1
      RETURN 0
   ENDIF
RETURN n * 3 - Diff( n - 1 )

STATIC FUNCTION Fact( n )
   IF n < 2
      RETURN 1
   ENDIF
RETURN n * Fact( n - 1 )

// n + (n - 1) + ... down to below 1, by steps of 1
STATIC FUNCTION Tri( n )
   IF n < 1
      RETURN 0
   ENDIF
   IF n > 1000
      RETURN n + Tri( 1000 )
   ENDIF
RETURN n + Tri( n - 1 )

STATIC FUNCTION Same( x )
RETURN x

STATIC FUNCTION PlusNext( x )
RETURN x + Same( x - 1 )

STATIC FUNCTION MinusNext( x )
RETURN x - Same( x - 1 )

STATIC FUNCTION SumBoth( a, b )
RETURN Same( a ) + Same( b )

STATIC FUNCTION Glue( n )
   IF n < 1
      RETURN "."
   ENDIF
RETURN Chr( 64 + n ) + Glue( n - 1 )

STATIC FUNCTION Either( i )
   IF i % 3 == 0
      RETURN Replicate( "s", i )
   ENDIF
RETURN Same( i - 1 )

STATIC FUNCTION Fresh( n )
   LOCAL a, b
   IF n > 1
      a := ValType( b )
   ENDIF
   b := Replicate( "*", n )
RETURN ValType( a ) + b

STATIC FUNCTION Count( p )
RETURN PCount()

STATIC FUNCTION Pair( a, b )
RETURN ValType( a ) + Str( b, 3 )

STATIC PROCEDURE Accum( x )
   LOCAL n := x * 10
   nTotal := nTotal + n
RETURN

STATIC FUNCTION Hide( i )
   PRIVATE cShared := "hide" + LTrim( Str( i ) )
RETURN Peek()

STATIC FUNCTION Peek()
RETURN cShared

STATIC FUNCTION Risky( x )
RETURN x * 2

STATIC FUNCTION Where( i )
RETURN ProcName( 1 ) + LTrim( Str( ProcLine( 1 ) ) ) + "/" + LTrim( Str( PCount() ) ) + LTrim( Str( i ) )

STATIC FUNCTION BreakAt( n, at )
   IF n == at
      RETURN 1 + Breaker( n )
   ENDIF
   IF n < 1
      RETURN 0
   ENDIF
RETURN 1 + BreakAt( n - 1, at )

STATIC FUNCTION Breaker( n )
   Break( "at " + LTrim( Str( n ) ) )
RETURN 100

STATIC FUNCTION Shown( x )
   IF ValType( x ) == "N"
      RETURN Str( x ) + " " + LTrim( Str( Len( Str( x ) ) ) )
   ELSEIF ValType( x ) == "D"
      RETURN DToS( x )
   ELSEIF ValType( x ) == "C"
      RETURN x
   ENDIF
RETURN ValType( x )

// Evaluates the block; an error gives its subcode, operation and the arguments' types.
STATIC FUNCTION Try( bCode )
   LOCAL xResult, oErr, bOld := ErrorBlock( {| e | Break( e ) } ), i, cArgs := ""
   BEGIN SEQUENCE
      xResult := Eval( bCode )
   RECOVER USING oErr
      IF ValType( oErr:args ) == "A"
         FOR i := 1 TO Len( oErr:args )
            cArgs := cArgs + ValType( oErr:args[ i ] )
         NEXT
      ENDIF
      xResult := "error " + LTrim( Str( oErr:subCode ) ) + " " + oErr:operation + " " + cArgs
   END SEQUENCE
   ErrorBlock( bOld )
RETURN xResult

STATIC FUNCTION LineOfCaller()
RETURN ProcLine( 1 )

// The line of the statement before, then the lines a call sees from either way of an
// IIf whose condition starts its statement.
STATIC FUNCTION LinesInCondition( n )
   LOCAL x, y
   x := ProcLine()
   y := IIf( n < 2, LineOfCaller(), -LineOfCaller() )
RETURN LTrim( Str( x ) ) + " " + LTrim( Str( y ) )
