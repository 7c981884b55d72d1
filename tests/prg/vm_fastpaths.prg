// The interpreter's in-line paths for whole numbers, doubles, array elements and
// conditions give what the general operators give: kinds, widths, decimals, errors.

FUNCTION Main()
   LOCAL aCases, a, i, x, n, o, b

   // + - * on whole numbers across the integer, long and double ranges.
   aCases := { { 32767, 1 }, { -32768, -1 }, { 2147483647, 1 }, { -2147483647, -2 }, ;
               { 65536, 65536 }, { 46341, 46341 }, { 7, -3 }, { 0, 0 } }
   FOR i := 1 TO Len( aCases )
      a := aCases[ i ]
      Show( a[ 1 ] + a[ 2 ] )
      Show( a[ 1 ] - a[ 2 ] )
      Show( a[ 1 ] * a[ 2 ] )
   NEXT

   // % of whole numbers follows the sign of the dividend and the DECIMALS setting.
   aCases := { { 7, 3 }, { -7, 3 }, { 7, -3 }, { -7, -3 }, { -6, 3 }, { 6, 3 }, ;
               { 2147483647, 10 }, { -2147483647, 2 } }
   FOR i := 1 TO Len( aCases )
      a := aCases[ i ]
      Show( a[ 1 ] % a[ 2 ] )
   NEXT
   SET DECIMALS TO 0
   Show( 17 % 5 )
   Show( -17 % 5 )
   SET DECIMALS TO 2

   // Mixed whole and double operands.
   Show( 1 + 0.5 )
   Show( 2.25 - 1 )
   Show( 1.5 * 1.25 )
   Show( 3 * 1.5 )
   Show( 0.1 + 0.2 )
   Show( 10000000000.5 + 1 )
   Show( -999999999.5 - 1 )
   x := 0
   FOR i := 1 TO 10
      x := x + i % 3
   NEXT
   Show( x )

   // Comparisons of whole numbers and of mixed numbers.
   ? 1 < 2, 2 < 1, 2 <= 2, 3 <= 2, 3 > 2, 2 > 3, 2 >= 2, 1 >= 2
   ? 1 = 1, 1 = 2, 1 == 1, 1 <> 2, 2 <> 2, 1 < 1.5, 1.5 = 1.5, 70000 > 69999

   // Array elements: numbers, strings, arrays, out of range, through a reference.
   a := Array( 3 )
   a[ 1 ] := 10
   a[ 2 ] := "text"
   a[ 3 ] := { 1, 2 }
   ? a[ 1 ], a[ 2 ], Len( a[ 3 ] ), a[ 3 ][ 2 ]
   a[ 1 ] := a[ 1 ] + 1
   a[ 2 ] := 2.5
   ? a[ 1 ], a[ 2 ]
   n := 0
   FOR i := 1 TO 3
      IF ValType( a[ i ] ) == "N"
         n := n + a[ i ]
      ENDIF
   NEXT
   Show( n )
   ? ElementOf( { 5, 6, 7 }, 2 ), ElementOf( { 5, 6, 7 }, 4 ), ElementOf( { 5, 6, 7 }, 0 )
   Bump( @a )
   ? a[ 1 ]
   ? Array( 2 )[ 1 ] == NIL

   // An object held by two locals survives the end of a call that held it too.
   o := { "object" }
   b := Keep( o )
   o := NIL
   ? b[ 1 ]

   // A condition that is not a logical raises its error; the handler's default goes on.
   ? Cond( .T. ), Cond( .F. ), Cond( 1 )
RETURN NIL

STATIC FUNCTION Show( n )
   ? ValType( n ), Str( n ), Len( Str( n ) )
RETURN NIL

STATIC FUNCTION ElementOf( a, n )
   LOCAL x := "none", oErr, bOld := ErrorBlock( {| e | Break( e ) } )
   BEGIN SEQUENCE
      x := a[ n ]
   RECOVER USING oErr
      x := oErr:subCode
   END SEQUENCE
   ErrorBlock( bOld )
RETURN x

STATIC FUNCTION Bump( a )
   a[ 1 ] := a[ 1 ] * 2
RETURN NIL

STATIC FUNCTION Keep( o )
   LOCAL other := o
RETURN other

STATIC FUNCTION Cond( x )
   LOCAL cResult := "?", oErr, bOld := ErrorBlock( {| e | Break( e ) } )
   BEGIN SEQUENCE
      IF x
         cResult := "yes"
      ELSE
         cResult := "no"
      ENDIF
   RECOVER USING oErr
      cResult := oErr:description
   END SEQUENCE
   ErrorBlock( bOld )
RETURN cResult
