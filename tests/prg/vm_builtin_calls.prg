// LEN( local ) computed by the loop in line: the same value and kind as the run-time
// function's, for strings (memos, empty, shared), arrays (objects, empty, grown in the
// loop that tests against them), a parameter passed by reference, and the value pushed
// or stored; any other argument still raises LEN's own error.

PROCEDURE Main()
   LOCAL c := "abcdef", a := { 1, 2, 3 }, n, i, e := {}, s := "", m
   LOCAL o := ErrorNew()
   n := Len( c )
   ? n, ValType( n ), Str( n ), Len( a ), Len( e ), Len( s )
   ? Len( c ) + Len( a ), Str( Len( a ) ), Len( o ) > 0
   m := c
   ? Len( m ), m == c
   n := 0
   FOR i := 1 TO Len( a )
      IF i < 6
         AAdd( a, i * 10 )
      ENDIF
      n := n + a[ i ]
   NEXT
   ? i, n, Len( a )
   ? ByRef( @c ), ByRef( @a )
   ? LenOf( 5 ), LenOf( NIL ), LenOf( .T. ), LenOf( Date() )
   c := Space( 70000 )
   n := Len( c )
   ? n, Str( n )
RETURN

STATIC FUNCTION ByRef( x )
   LOCAL n := Len( x )
RETURN n

STATIC FUNCTION LenOf( x )
   LOCAL cResult := "?", oErr, bOld := ErrorBlock( {| e | Break( e ) } )
   BEGIN SEQUENCE
      cResult := Len( x )
   RECOVER USING oErr
      cResult := oErr:operation + " " + LTrim( Str( oErr:subCode ) ) + " " + LTrim( Str( Len( oErr:args ) ) )
   END SEQUENCE
   ErrorBlock( bOld )
RETURN cResult
