// ACLONE, ACOPY, AFILL and ADIR: deep and shared copies, positions and counts outside
// the arrays, negative counts, wrong types.
PROCEDURE Main()
   LOCAL a, b, c, aNames, aSizes, aDates, aTimes, aAttrs, n

   // ACLONE: nested arrays are copied, a sub-array met twice is copied once, an array
   // that holds itself is copied with its loop
   a := { 1, { 2, 3 }, "x" }
   b := AClone( a )
   b[ 2 ][ 1 ] := 99
   ? "aclone:", a[ 2 ][ 1 ], b[ 2 ][ 1 ], Len( b ), b[ 3 ]
   c := { 5 }
   a := { c, c }
   b := AClone( a )
   b[ 1 ][ 1 ] := 6
   ? "shared stays shared:", b[ 2 ][ 1 ], a[ 1 ][ 1 ]
   a := { 1, NIL }
   a[ 2 ] := a
   b := AClone( a )
   ? "a loop:", b[ 2 ][ 2 ][ 2 ][ 1 ], b[ 2 ] == b
   ? "not arrays:", AClone( 5 ), AClone( "abc" ), Len( AClone( {} ) )

   // AFILL
   ? "afill:", Show( AFill( Array( 5 ), 0 ) ), Show( AFill( Array( 5 ), 7, 3 ) ), ;
     Show( AFill( Array( 5 ), 7, 2, 2 ) ), Show( AFill( Array( 5 ), 7, 4, 99 ) ), ;
     Show( AFill( Array( 3 ), 7, 9 ) ), Show( AFill( Array( 3 ), 7, 0, 1 ) ), ;
     Show( AFill( Array( 3 ), 7, 1, -2 ) ), AFill( "abc", 1 )

   // ACOPY
   ? "acopy:", Show( ACopy( { 1, 2, 3 }, Array( 3 ) ) ), Show( ACopy( { 1, 2, 3, 4 }, Array( 2 ) ) ), ;
     Show( ACopy( { 1, 2 }, { 9, 9, 9, 9 } ) ), Show( ACopy( { 1, 2, 3 }, { 0, 0, 0 }, 2 ) ), ;
     Show( ACopy( { 1, 2, 3 }, { 0, 0, 0 }, 1, 2, 2 ) ), Show( ACopy( { 1, 2, 3 }, { 0, 0, 0 }, 5 ) ), ;
     Show( ACopy( { 1, 2, 3 }, { 0, 0, 0 }, 1, -1 ) ), Show( ACopy( { 1, 2, 3 }, { 0, 0, 0 }, 1, 3, 9 ) )
   a := { 1, 2, 3, 4, 5 }
   ? "within one array:", Show( ACopy( a, a, 1, 3, 3 ) ), Show( ACopy( { 1, 2, 3, 4, 5 }, a, 2, 3, 1 ) )
   c := { { 1 } }
   b := ACopy( c, Array( 1 ) )
   b[ 1 ][ 1 ] := 2
   ? "sub-arrays shared:", c[ 1 ][ 1 ], ACopy( 1, {} ), ACopy( {}, "x" )

   // ADIR
   MakeDir( "adir" )
   MemoWrit( "adir/one.txt", "1" )
   MemoWrit( "adir/two.txt", "22" )
   MemoWrit( "adir/three.dat", "333" )
   MakeDir( "adir/sub" )
   ? "adir count:", ADir( "adir/*.txt" ), ADir( "adir/*.*" ), ADir( "adir/none.*" ), ADir( "adir/*" )
   aNames := Array( ADir( "adir/*.*" ) )
   aSizes := Array( Len( aNames ) )
   ADir( "adir/*.*", aNames, aSizes )
   ? "adir names:", Show( aNames ), Show( aSizes )
   aNames := Array( 1 )
   aDates := Array( 1 )
   aTimes := Array( 1 )
   n := ADir( "adir/*.txt", aNames, NIL, aDates, aTimes )
   ? "short arrays:", n, Show( aNames ), ValType( aDates[ 1 ] ), Len( aTimes[ 1 ] )
   aNames := Array( 5 )
   aAttrs := Array( 5 )
   ? "with attributes:", ADir( "adir/*", aNames, NIL, NIL, NIL, aAttrs ), Show( aNames ), Show( aAttrs )
   ?
RETURN

STATIC FUNCTION Show( a )
   LOCAL c := "{", i
   IF ValType( a ) != "A"
      RETURN ValType( a )
   ENDIF
   FOR i := 1 TO Len( a )
      c += IIf( i > 1, ",", "" ) + IIf( a[ i ] == NIL, "NIL", IIf( ValType( a[ i ] ) == "N", LTrim( Str( a[ i ] ) ), a[ i ] ) )
   NEXT
RETURN c + "}"
