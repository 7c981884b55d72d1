// MLPOS, MLCTOPOS and MPOSTOLC over the lines MEMOLINE makes: wrapped words, hard line
// ends, tabs, lines and columns outside the text, wrong types.
PROCEDURE Main()
   LOCAL cText := "The quick brown fox" + Chr( 13 ) + Chr( 10 ) + "jumps" + Chr( 9 ) + "over the lazy dog"
   LOCAL i, a

   ? "lines:"
   FOR i := 1 TO MLCount( cText, 10 )
      ?? "", "[" + RTrim( MemoLine( cText, 10, i ) ) + "]"
   NEXT
   ? "MLPOS:"
   FOR i := 0 TO MLCount( cText, 10 ) + 2
      ?? "", MLPos( cText, 10, i )
   NEXT
   ? "MLPOS without wrap:", MLPos( cText, 10, 2, 4, .F. ), MLPos( cText, 10, 3, 4, .F. )
   ? "MLCTOPOS:", MLCToPos( cText, 10, 1, 0 ), MLCToPos( cText, 10, 1, 4 ), MLCToPos( cText, 10, 1, 40 ), ;
     MLCToPos( cText, 10, 3, 0 ), MLCToPos( cText, 10, 4, 5 ), MLCToPos( cText, 10, 4, 6 ), ;
     MLCToPos( cText, 10, 4, 8 ), MLCToPos( cText, 10, 99, 0 ), MLCToPos( cText, 10, -1, -1 )
   ? "MPOSTOLC:"
   FOR i := 1 TO Len( cText ) + 1 STEP 7
      a := MPosToLC( cText, 10, i )
      ?? "", LTrim( Str( i ) ) + ":" + LTrim( Str( a[ 1 ] ) ) + "," + LTrim( Str( a[ 2 ] ) )
   NEXT
   a := MPosToLC( cText, 10, 0 )
   ? "before the text:", a[ 1 ], a[ 2 ]
   a := MPosToLC( cText, 10, 999 )
   ? "after the text:", a[ 1 ], a[ 2 ]
   ? "round trip:"
   FOR i := 1 TO Len( cText ) STEP 5
      a := MPosToLC( cText, 10, i )
      ?? "", MLCToPos( cText, 10, a[ 1 ], a[ 2 ] ) == i
   NEXT
   ? "empty and wrong types:", MLPos( "", 10, 1 ), MLPos( "", 10, 2 ), MLCToPos( "", 10, 1, 3 ), ;
     MPosToLC( "", 10, 1 )[ 1 ], MLPos( 42, 10, 1 ), MLCToPos( NIL, 10, 1, 1 ), MPosToLC( {}, 10, 5 )[ 2 ]
   ? "text ending in a line end:", MLPos( "ab" + Chr( 13 ) + Chr( 10 ), 10, 2 ), MPosToLC( "ab" + Chr( 13 ) + Chr( 10 ), 10, 5 )[ 1 ]
   ?
RETURN
