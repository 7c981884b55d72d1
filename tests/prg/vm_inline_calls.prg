// Calls and sends that the machine runs in the caller's loop, seen from inside the callee
// and after it returns: arguments of every kind (a string, an array and a block stay
// shared or copied as a push leaves them), fewer or more arguments than parameters,
// locals that hold references, a detached block local passed on, sequences left by a
// RETURN inside them and by BREAK from two calls down, and deep recursion.

PROCEDURE Main()
   LOCAL c := "text", a := { 1, 2 }, b := {| x | x * 3 }, d := SToD( "20240229" ), l := .T.
   LOCAL n := 7, o := Box():New(), k, bAdd, i, r

   // one argument of each kind: its type and value as the callee sees them
   ? "kinds", Kind( c ), Kind( a ), Kind( b ), Kind( d ), Kind( l ), Kind( n ), Kind( NIL ), ;
      Kind( 100000 ), Kind( 2.5 ), Kind( o )
   // the callee changes the array and evaluates the block; the caller's copies are intact
   k := Touch( a, b, c )
   ? "touched", k, Len( a ), a[ 3 ], Eval( b, 2 ), c
   // fewer and more arguments than parameters, and none
   ? "counts", Count(), Count( 1 ), Count( 1, 2 ), Count( 1, 2, 3, 4 ), Count( c, a, b, n )
   ? "missing", Missing( 1 ), Missing( 1, 2 )
   // a parameter received by reference passed on by value and by reference
   n := 1
   Relay( @n )
   ? "relayed", n
   // a detached local passed as an argument from inside a block
   k := 5
   bAdd := {| x | k := Plus( k, x ) }
   FOR i := 1 TO 3
      Eval( bAdd, i )
   NEXT
   ? "detached", k
   // the same arguments through a send to a compiled method
   ? "send", o:Take( c, a, n ), o:Take( NIL ), o:Take(), o:count
   // a RETURN from inside a sequence, then a BREAK the caller's own sequence recovers
   r := "none"
   BEGIN SEQUENCE
      r := Leaves()
      r := r + "/" + Nested( 3 )
      Deep( 2 )
      r := r + "/not reached"
   RECOVER USING k
      r := r + "/recovered " + k
   END SEQUENCE
   ? "sequences", r
   // the loop after a recovery still calls in line
   ? "after", Kind( 1 ), Fact( 10 )
   // deep recursion, of calls and of sends
   ? "depth", Depth( 30000 ), Walk( o, 5000 )
RETURN

STATIC FUNCTION Kind( x )
RETURN ValType( x ) + LTrim( Str( PCount() ) )

STATIC FUNCTION Touch( a, b, c )
   AAdd( a, Eval( b, 10 ) )
   c := c + "!"
RETURN Len( c )

STATIC FUNCTION Count( p, q )
RETURN PCount()

STATIC FUNCTION Missing( p, q, r )
   LOCAL s, t := 2
RETURN ValType( p ) + ValType( q ) + ValType( r ) + ValType( s ) + LTrim( Str( t ) )

STATIC PROCEDURE Relay( x )
   LOCAL y
   y := Twice( x )
   Bump( @x )
   x := x + y
RETURN

STATIC FUNCTION Twice( v )
RETURN v * 2

STATIC PROCEDURE Bump( v )
   v := v + 100
RETURN

STATIC FUNCTION Plus( p, q )
RETURN p + q

STATIC FUNCTION Leaves()
   BEGIN SEQUENCE
      RETURN "left"
   END SEQUENCE
RETURN "fell through"

STATIC FUNCTION Nested( n )
   LOCAL s := ""
   BEGIN SEQUENCE
      IF n > 0
         s := Nested( n - 1 )
      ENDIF
      IF n == 1
         Break( "one" )
      ENDIF
   RECOVER USING s
      s := "caught " + s
   END SEQUENCE
RETURN s + LTrim( Str( n ) )

STATIC PROCEDURE Deep( n )
   IF n == 0
      Break( ProcName( 1 ) + " " + LTrim( Str( ProcLine( 1 ) ) ) )
   ENDIF
   Deep( n - 1 )
RETURN

STATIC FUNCTION Fact( n )
   IF n < 2
      RETURN 1
   ENDIF
RETURN n * Fact( n - 1 )

STATIC FUNCTION Depth( n )
   IF n == 0
      RETURN 0
   ENDIF
RETURN Depth( n - 1 ) + 1

STATIC FUNCTION Walk( o, n )
   IF n == 0
      RETURN o:count
   ENDIF
RETURN o:Down( n )

CLASS Box
   DATA count INIT 0
   METHOD Take( x, y, z )
   METHOD Down( n )
ENDCLASS

METHOD Take( x, y, z ) CLASS Box
   ::count := ::count + PCount()
RETURN ValType( x ) + ValType( y ) + ValType( z ) + LTrim( Str( PCount() ) )

METHOD Down( n ) CLASS Box
   ::count := ::count + 1
RETURN Walk( Self, n - 1 )
