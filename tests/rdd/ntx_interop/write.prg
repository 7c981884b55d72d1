// Builds a table with two orders of 5000 and more keys (several levels), then changes
// it while the orders are open (appends, replaced keys, deletions), so that the files
// hold pages of the build and pages written by insertions and splits. Writes each
// order's records in key order, as DBGOTOP and DBSKIP give them with the deleted ones
// hidden (XBase passes over them), to NAME.txt.

PROCEDURE Main()
   LOCAL i
   DbCreate( "xi", { { "NAME", "C", 10, 0 }, { "N", "N", 8, 0 } } )
   DbUseArea( .T., , "xi", , .F. )
   FOR i := 1 TO 5000
      DbAppend()
      FIELD->NAME := "K" + StrZero( i * 7919 % 5000, 6 )
      FIELD->N := i * 7919 % 5003 - 2500
   NEXT
   INDEX ON NAME TO xi_name
   INDEX ON N TO xi_n
   DbCloseArea()

   DbUseArea( .T., , "xi", , .F. )
   DbSetIndex( "xi_name" )
   DbSetIndex( "xi_n" )
   FOR i := 1 TO 1500
      DbAppend()
      FIELD->NAME := "A" + StrZero( i, 6 )     // ascending: splits at the start
      FIELD->N := 10000 + i                    // ascending: splits at the end
   NEXT
   FOR i := 1 TO 5000 STEP 7
      DbGoTo( i )
      FIELD->NAME := "M" + StrZero( 5000 - i, 6 )
      FIELD->N := -FIELD->N
   NEXT
   FOR i := 3 TO 6500 STEP 11
      DbGoTo( i )
      DbDelete()
   NEXT
   Set( _SET_DELETED, .T. )
   Listing( 1, "xi_name.txt" )
   Listing( 2, "xi_n.txt" )
   DbCloseArea()
RETURN

STATIC PROCEDURE Listing( nOrder, cFile )
   LOCAL h := FCreate( cFile )
   DbSetOrder( nOrder )
   DbGoTop()
   DO WHILE ! Eof()
      FWrite( h, LTrim( Str( RecNo() ) ) + Chr( 10 ) )
      DbSkip()
   ENDDO
   FClose( h )
RETURN
