// MOD and DESCEND: signs, decimals (those of "%"), a zero divisor, wrong types; DESCEND
// of every kind, and that it reverses the order of texts, numbers and dates.
PROCEDURE Main()
   LOCAL bOld, aWords, aKeys, i, nMinus7 := -7, n3 := 3

   ? "mod:", Mod( 7, 3 ), Mod( -7, 3 ), Mod( 7, -3 ), Mod( -7, -3 ), Mod( 6, 3 ), Mod( -6, 3 ), ;
     Mod( 7.5, 2 ), Mod( -7.5, 2 ), Mod( 0, 5 )
   ? "against %:", nMinus7 % n3, Mod( nMinus7, n3 )
   bOld := ErrorBlock( {| e | QQOut( "", e:GenCode, e:SubCode, e:Operation ), -1 } )
   ? "zero divisor:"
   ?? "", Mod( 5, 0 )
   ? "wrong types:"
   ?? "", Mod( "7", 3 )
   ?? "", Mod( 7 )
   ErrorBlock( bOld )

   ? "descend:", Descend( 5 ), Descend( -2.5 ), Descend( .T. ), Descend( .F. ), Descend( NIL ), ;
     Descend( {} ), Descend( SToD( "20240101" ) ) + Descend( SToD( "20240102" ) ) < 0
   ? "text bytes:", Asc( Descend( "A" ) ), Asc( Descend( Chr( 0 ) ) ), Asc( Descend( Chr( 255 ) ) ), ;
     Len( Descend( "" ) ), Descend( Descend( "round trip" ) )
   aWords := { "apple", "pear", "apricot", "banana", "cherry" }
   aKeys := {}
   FOR i := 1 TO Len( aWords )
      AAdd( aKeys, { Descend( aWords[ i ] ), aWords[ i ] } )
   NEXT
   ASort( aKeys,,, {| x, y | x[ 1 ] < y[ 1 ] } )
   ? "texts sorted by their DESCEND:"
   FOR i := 1 TO Len( aKeys )
      ?? "", aKeys[ i ][ 2 ]
   NEXT
   ? "dates:", Descend( SToD( "20240101" ) ) > Descend( SToD( "20240102" ) ), ;
     Descend( SToD( "" ) )
   ?
RETURN
