// Benchmark kernels: each prints its name, its result and its time in seconds.
// Run with: cvrun kernels.prg [name]   (no name: every kernel)
// Main comes first: the first function of the program is its start procedure.

FUNCTION Main( cOnly )
   IF cOnly == NIL .OR. cOnly == "fib"
      Report( "fib", {|| Fib( 30 ) } )
   ENDIF
   IF cOnly == NIL .OR. cOnly == "loop"
      Report( "loop", {|| Loop() } )
   ENDIF
   IF cOnly == NIL .OR. cOnly == "strings"
      Report( "strings", {|| Strings() } )
   ENDIF
   IF cOnly == NIL .OR. cOnly == "array"
      Report( "array", {|| ArrayReads() } )
   ENDIF
   IF cOnly == NIL .OR. cOnly == "calls"
      Report( "calls", {|| Calls() } )
   ENDIF
   IF cOnly == NIL .OR. cOnly == "sends"
      Report( "sends", {|| Sends() } )
   ENDIF
   IF cOnly == NIL .OR. cOnly == "blocks"
      Report( "blocks", {|| Blocks() } )
   ENDIF
   IF cOnly == NIL .OR. cOnly == "macro"
      Report( "macro", {|| Macros() } )
   ENDIF
RETURN NIL

STATIC FUNCTION Report( cName, bKernel )
   LOCAL nStart := Seconds()
   LOCAL xResult := Eval( bKernel )
   LOCAL nTime := Seconds() - nStart
   ? cName, LTrim( Str( xResult, 20, 0 ) ), LTrim( Str( nTime, 10, 3 ) )
RETURN NIL

STATIC FUNCTION Fib( n )
   IF n < 2
      RETURN n
   ENDIF
RETURN Fib( n - 1 ) + Fib( n - 2 )

STATIC FUNCTION Loop()
   LOCAL s := 0, i
   FOR i := 1 TO 10000000
      s := s + i % 7
   NEXT
RETURN s

STATIC FUNCTION Strings()
   LOCAL n := 0, i, c
   FOR i := 1 TO 1000000
      c := "k" + Str( i ) + "v"
      n := n + Len( c )
   NEXT
RETURN n

STATIC FUNCTION ArrayReads()
   LOCAL a := Array( 1000000 ), i, j, s := 0
   FOR i := 1 TO 1000000
      a[ i ] := i
   NEXT
   FOR j := 1 TO 10
      FOR i := 1 TO 1000000
         s := s + a[ i ]
      NEXT
   NEXT
RETURN s

STATIC FUNCTION Add( a, b )
RETURN a + b

STATIC FUNCTION Calls()
   LOCAL s := 0, i
   FOR i := 1 TO 10000000
      s := Add( s, 1 )
   NEXT
RETURN s

STATIC FUNCTION Sends()
   LOCAL o := TCounter():New(), i
   FOR i := 1 TO 10000000
      o:Inc( 1 )
   NEXT
RETURN o:n

STATIC FUNCTION Blocks()
   LOCAL n := 0, i
   LOCAL b := {| x | n := n + x }
   FOR i := 1 TO 1000000
      Eval( b, 1 )
   NEXT
RETURN n

STATIC FUNCTION Macros()
   LOCAL s := 0, i, c
   FOR i := 1 TO 100000
      c := "1 + " + LTrim( Str( i % 100 ) )
      s := s + &( c )
   NEXT
RETURN s

CLASS TCounter
   DATA n INIT 0
   METHOD Inc( x )
ENDCLASS

METHOD Inc( x ) CLASS TCounter
   ::n := ::n + x
RETURN Self
