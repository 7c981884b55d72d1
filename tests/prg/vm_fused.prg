// Statements the machine runs as fused instructions give what the plain instructions
// give, for the values the fused forms handle and for every value they leave to the
// plain ones: kinds, widths, decimals, line numbers, errors and their arguments.
// (The expected output was made with fusing switched off.)

FUNCTION Main()
   LOCAL aValues, i, x, y, s, n, a, o, b, nLine

   // d := a op b and d := a op (b op c) / (a op b) op c over each kind of operand
   aValues := { 0, 1, -7, 7, 32767, -32768, 2147483647, -2147483648, 1.5, -0.25, 1000000000.75, ;
                "text", .T., NIL, Date() - Date() }
   FOR i := 1 TO Len( aValues )
      x := aValues[ i ]
      Show( "x+1", Try( {|| Plus1( x ) } ) )
      Show( "x*3-x", Try( {|| Nest( x ) } ) )
      Show( "x%7", Try( {|| Mod7( x ) } ) )
      Show( "7%x", Try( {|| ModBy( x ) } ) )
      Show( "x<3", Try( {|| Less3( x ) } ) )
   NEXT
   SET DECIMALS TO 0
   Show( "dec0 -7%3", Mod3( -7 ) )
   Show( "dec0 2.5%2", Mod3( 2.5 ) )
   SET DECIMALS TO 4
   Show( "dec4 -6%3", Mod3( -6 ) )
   SET DECIMALS TO 2

   // Whole results past the 32-bit range become doubles, in a loop that sums
   s := 0
   FOR i := 1 TO 5
      s := s + 1000000000
   NEXT
   Show( "sum", s )
   s := 2147483640
   FOR i := 1 TO 10
      s := s + i
   NEXT
   Show( "past", s )

   // FOR loops: steps, ends in locals, counters of other kinds, counters changed in
   // the body, and counters that leave the 32-bit range
   ? Loops()
   x := 0
   FOR i := 1.5 TO 4
      x := x + i
   NEXT
   Show( "double counter", x )
   x := 0
   FOR i := 2147483645 TO 2147483647
      x := x + 1
   NEXT
   Show( "top counter", i )
   Show( "top count", x )
   ? "string end", Try( {|| StringEnd() } )

   // Line numbers seen inside fused statements and in functions they call
   nLine := ProcLine()
   FOR i := 1 TO 2
      n := ProcLine()
      ? "line", nLine, n, LineOfCaller()
   NEXT
   ? "after", ProcLine()

   // Array elements read and written
   a := Array( 4 )
   FOR i := 1 TO 4
      a[ i ] := i * 10
   NEXT
   s := 0
   FOR i := 1 TO 4
      s := s + a[ i ]
   NEXT
   Show( "elements", s )
   a[ 2 ] := "two"
   a[ 3 ] := 2.5
   ? Try( {|| SumOf( a ) } )
   ? Try( {|| a[ 5 ] := 1 } ), Try( {|| ReadAt( a, 0 ) } ), Try( {|| ReadAt( a, 1.5 ) } )
   y := 3
   a[ y ] := y
   ? a[ 3 ], a[ 1 ] + a[ 3 ]

   // Locals passed by reference, detached locals of blocks
   n := 1
   Twice( @n )
   ? "by reference", n
   n := 0
   b := {| v | n := n + v }
   FOR i := 1 TO 5
      Eval( b, i )
   NEXT
   ? "detached", n, Eval( b, 0.5 )

   // Calls with local, constant and computed arguments; values stored, dropped, pushed
   x := Add( 2, 3 )
   ? "add", x, Add( x, -1 ), Add( x * 2, 1 ), Add( "a", "b" )
   Add( 1, 2 )
   ? "dropped"
   ? "nested", Add( Add( 1, 2 ), Add( 3, 4 ) )

   // Messages with arguments
   o := Counter():New()
   FOR i := 1 TO 3
      o:Inc( i )
   NEXT
   x := o:Inc( 10 )
   ? "sends", o:n, x:n

   // A break out of a called function in a loop of fused statements; an error two
   // calls down, recovered by the caller; the calls stack seen from inside
   ? "break", Breaker()
   ? "error", Try( {|| Outer( 5 ) } ), Try( {|| Outer( "x" ) } )
   ? "names", Names( 3 )

   // One statement reading and writing a data member of objects of two classes, where
   // the member lies in different slots
   a := { Counter():New(), Pair():New(), Counter():New(), Pair():New() }
   FOR i := 1 TO 8
      o := a[ ( i - 1 ) % 4 + 1 ]
      o:n := o:n + i
      x := o:n * 2
   NEXT
   ? "two classes", a[ 1 ]:n, a[ 2 ]:n, a[ 3 ]:n, a[ 4 ]:n, a[ 2 ]:m, x

   // Conditional jumps on each comparison, both ways, of whole numbers, doubles and
   // both, and a comparison the operator refuses; in a function and, over a detached
   // local, in a block
   a := { { 1, 2 }, { 2, 2 }, { 3, 2 }, { -1, 1.5 }, { 2.5, 2.5 }, { 2.5, 2 }, ;
          { 2147483647, -2147483648 }, { 40000, 40000 }, { 1, "a" } }
   FOR i := 1 TO Len( a )
      ? "compare", a[ i ][ 1 ], a[ i ][ 2 ], Try( {|| Compare( a[ i ][ 1 ], a[ i ][ 2 ] ) } )
   NEXT

   // Loops and conditions whose exits lie more than 127 bytes away
   ? "far", LongExits( 3 ), LongExits( 0 ), LongExits( 2.5 )

   // Loops whose body is one statement (run round after round by the loop's step):
   // a value the statement leaves to the plain instructions half-way, an element
   // written past the end, a body that moves the end or the counter
   ? "one statement", OneStatement()

   // RETURN of the sum or difference of two call values, of every kind
   ? "sum of calls", SumOf2( 1, 2 ), SumOf2( 1.5, 2 ), SumOf2( 2147483647, 1 ), SumOf2( "a", "b" ), ;
      DiffOf2( 5, 7 ), DiffOf2( Date(), Date() ), Try( {|| SumOf2( .T., 1 ) } ), Fib( 15 )
RETURN NIL

STATIC FUNCTION Show( cWhat, x )
   IF ValType( x ) == "N"
      ? cWhat, ValType( x ), Str( x ), Len( Str( x ) )
   ELSE
      ? cWhat, ValType( x ), x
   ENDIF
RETURN NIL

// Evaluates the block; an error gives its subcode and the arguments' types instead.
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

STATIC FUNCTION Plus1( x )
   LOCAL y
   y := x + 1
RETURN y

STATIC FUNCTION Nest( x )
   LOCAL y
   y := x * 3 - x
RETURN y

STATIC FUNCTION Mod7( x )
   LOCAL y
   y := x % 7
RETURN y

STATIC FUNCTION ModBy( x )
   LOCAL y
   y := 7 % x
RETURN y

STATIC FUNCTION Mod3( x )
RETURN x % 3

STATIC FUNCTION Less3( x )
   LOCAL y := "no"
   IF x < 3
      y := "yes"
   ENDIF
RETURN y

STATIC FUNCTION Loops()
   LOCAL i, n := 0, cOut := "", nEnd := 3
   FOR i := 10 TO 1 STEP -3
      cOut := cOut + LTrim( Str( i ) ) + " "
   NEXT
   FOR i := 1 TO 9 STEP 4
      cOut := cOut + LTrim( Str( i ) ) + " "
   NEXT
   FOR i := 1 TO nEnd
      nEnd := 5
      n := n + 1
   NEXT
   cOut := cOut + "n=" + LTrim( Str( n ) ) + " "
   FOR i := 1 TO 10
      i := i + 2
      n := n + 1
   NEXT
   cOut := cOut + "n=" + LTrim( Str( n ) ) + " i=" + LTrim( Str( i ) ) + " "
   FOR i := 5 TO 1
      n := n + 100
   NEXT
   cOut := cOut + "n=" + LTrim( Str( n ) )
   // the end is the counter itself: read after each step
   FOR i := 1 TO i
      n := n + 1
      IF n > 140
         EXIT
      ENDIF
   NEXT
   cOut := cOut + " self n=" + LTrim( Str( n ) ) + " i=" + LTrim( Str( i ) )
RETURN cOut

STATIC FUNCTION OneStatement()
   LOCAL a := { 1, 2, "three", 4 }, i, s := 0, n := 4, cOut := "", b := Array( 3 )
   cOut := SumTo4( a )
   a := { 1, 2, 3.25, 2147483647, -5 }
   s := 0
   FOR i := 1 TO 5
      s := s + a[ i ]
   NEXT
   cOut := cOut + " mixed " + Str( s ) + " " + LTrim( Str( Len( Str( s ) ) ) )
   cOut := cOut + " | " + FillTo5( b ) + " b3=" + LTrim( Str( b[ 3 ] ) )
   s := 0
   FOR i := 1 TO n
      n := n - 1
   NEXT
   cOut := cOut + " | end moved i=" + LTrim( Str( i ) ) + " n=" + LTrim( Str( n ) )
   FOR i := 1 TO 20
      i := i * 3
   NEXT
   cOut := cOut + " | counter i=" + LTrim( Str( i ) )
   cOut := cOut + " | " + Try( {|| CounterToText() } )
   cOut := cOut + " | " + LoopError( 1 ) + " " + LoopError( 2 ) + " " + LoopError( 3 )
RETURN cOut

// The operation and line of an error raised half-way through a loop of one statement:
// by the FOR test of an end the body turned into text, by an element write past the
// end, by the test of a counter the body turned into a date
STATIC FUNCTION LoopError( nWhich )
   LOCAL i, n := 3, a := { 1, 2 }, cOut := "none", nLine := 0, oErr
   LOCAL bOld := ErrorBlock( {| e | nLine := ProcLine( 1 ), Break( e ) } )
   BEGIN SEQUENCE
      IF nWhich == 1
         FOR i := 1 TO n
            n := "x"
         NEXT
      ELSEIF nWhich == 2
         FOR i := 1 TO n
            a[ i ] := "x"
         NEXT
      ELSE
         FOR i := 1 TO 3
            i := Date()
         NEXT
      ENDIF
   RECOVER USING oErr
      cOut := oErr:operation
   END SEQUENCE
   ErrorBlock( bOld )
RETURN cOut + " line " + LTrim( Str( nLine - ProcLine() ) ) + " " + ValType( i )

STATIC FUNCTION SumTo4( a )
   LOCAL i, s := 0, oErr, cOut := "none", bOld := ErrorBlock( {| e | Break( e ) } )
   BEGIN SEQUENCE
      FOR i := 1 TO 4
         s := s + a[ i ]
      NEXT
   RECOVER USING oErr
      cOut := "error " + LTrim( Str( oErr:subCode ) ) + " " + oErr:operation
   END SEQUENCE
   ErrorBlock( bOld )
RETURN cOut + " s=" + LTrim( Str( s ) ) + " i=" + LTrim( Str( i ) )

STATIC FUNCTION FillTo5( b )
   LOCAL i, oErr, cOut := "none", bOld := ErrorBlock( {| e | Break( e ) } )
   BEGIN SEQUENCE
      FOR i := 1 TO 5
         b[ i ] := i * 2
      NEXT
   RECOVER USING oErr
      cOut := "error " + LTrim( Str( oErr:subCode ) ) + " " + oErr:operation
   END SEQUENCE
   ErrorBlock( bOld )
RETURN cOut + " i=" + LTrim( Str( i ) )

STATIC FUNCTION CounterToText()
   LOCAL i
   FOR i := 1 TO 3
      i := "x"
   NEXT
RETURN i

STATIC FUNCTION LineOfCaller()
RETURN ProcLine( 1 )

STATIC FUNCTION StringEnd()
   LOCAL i, x := 0
   FOR i := 1 TO "a"
      x := x + 1
   NEXT
RETURN x

STATIC FUNCTION SumOf( a )
   LOCAL i, s := 0
   FOR i := 1 TO Len( a )
      s := s + a[ i ]
   NEXT
RETURN s

STATIC FUNCTION ReadAt( a, n )
   LOCAL x
   x := a[ n ] + 1
RETURN x

STATIC FUNCTION Twice( n )
   LOCAL i
   FOR i := 1 TO 2
      n := n * 2 + 1
   NEXT
RETURN NIL

STATIC FUNCTION Add( a, b )
RETURN a + b

STATIC FUNCTION Breaker()
   LOCAL i, n := 0
   BEGIN SEQUENCE
      FOR i := 1 TO 10
         n := n + 1
         Stop( n )
         n := n + 10
      NEXT
   END SEQUENCE
RETURN n

STATIC FUNCTION Outer( x )
   LOCAL y
   y := Inner( x, 1 )
RETURN y

STATIC FUNCTION Inner( x, k )
RETURN x * 2 + k

STATIC FUNCTION Names( n )
   LOCAL c
   IF n == 0
      RETURN ProcName( 1 ) + "/" + ProcName( 2 ) + "/" + LTrim( Str( ProcLine( 3 ) ) )
   ENDIF
   c := Names( n - 1 )
RETURN c

STATIC FUNCTION SumOf2( x, y )
RETURN Same( x ) + Same( y )

STATIC FUNCTION DiffOf2( x, y )
RETURN Same( x ) - Same( y )

STATIC FUNCTION Same( x )
RETURN x

STATIC FUNCTION Fib( n )
   IF n < 2
      RETURN n
   ENDIF
RETURN Fib( n - 1 ) + Fib( n - 2 )

STATIC FUNCTION Stop( n )
   IF n > 30
      Break( NIL )
   ENDIF
RETURN NIL

CLASS Counter
   DATA n INIT 0
   METHOD Inc( x )
ENDCLASS

METHOD Inc( x ) CLASS Counter
   ::n := ::n + x
RETURN Self

CLASS Pair
   DATA m INIT 100
   DATA n INIT 0
ENDCLASS

// Each comparison of x and y as an IF, and as its negation; then the same in a block
// whose x is a detached local.
STATIC FUNCTION Compare( x, y )
   LOCAL c := "", b
   IF x < y
      c := c + "<"
   ENDIF
   IF x <= y
      c := c + "l"
   ENDIF
   IF x > y
      c := c + ">"
   ENDIF
   IF x >= y
      c := c + "g"
   ENDIF
   IF x = y
      c := c + "="
   ENDIF
   IF x == y
      c := c + "e"
   ENDIF
   IF x <> y
      c := c + "#"
   ENDIF
   IF !( x < y )
      c := c + "!<"
   ENDIF
   IF !( x == y )
      c := c + "!e"
   ENDIF
   b := {| v | IIf( x < v, "<", "" ) + IIf( x <= v, "l", "" ) + IIf( x > v, ">", "" ) + ;
               IIf( x >= v, "g", "" ) + IIf( x = v, "=", "" ) + IIf( x <> v, "#", "" ) }
RETURN c + " " + Eval( b, y )

// A loop body and a branch of an IF longer than 127 bytes of pcode each.
STATIC FUNCTION LongExits( n )
   LOCAL i, x := 0, y := 0
   FOR i := 1 TO n
      x := x + i * 1
      x := x + i * 2
      x := x + i * 3
      x := x + i * 4
      x := x + i * 5
      x := x + i * 6
      x := x + i * 7
      x := x + i * 8
      x := x + i * 9
      x := x + i * 10
      x := x + i * 11
      x := x + i * 12
      x := x + i * 13
      x := x + i * 14
      x := x + i * 15
   NEXT
   IF n < 3
      y := y + 1
      y := y + 2
      y := y + 3
      y := y + 4
      y := y + 5
      y := y + 6
      y := y + 7
      y := y + 8
      y := y + 9
      y := y + 10
      y := y + 11
      y := y + 12
      y := y + 13
      y := y + 14
      y := y + 15
   ENDIF
RETURN LTrim( Str( x ) ) + "/" + LTrim( Str( y ) )
