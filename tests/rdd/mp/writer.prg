// The crash checks' writer: appends cCount records (exclusive, or shared when cShared is
// "S") to the table and commits every cEvery records; after each commit the number of
// committed records is written into the file cProgress (outside the table's file layer).
PROCEDURE Main( cTable, cCount, cEvery, cShared, cProgress )
   LOCAL n := Val( cCount ), nEvery := Val( cEvery ), i, h
   DbUseArea( .T., , cTable, , cShared == "S" )
   IF NetErr()
      ErrorLevel( 3 )
      RETURN
   ENDIF
   FOR i := 1 TO n
      DbAppend()
      FIELD->SEQ := LastRec()
      FIELD->TEXT := Replicate( Chr( 65 + LastRec() % 26 ), 20 )
      FIELD->NOTE := Replicate( Chr( 97 + LastRec() % 26 ), 100 + LastRec() % 600 )
      IF i % nEvery == 0
         DbCommit()
         h := FCreate( cProgress )
         FWrite( h, LTrim( Str( LastRec() ) ) )
         FClose( h )
      ENDIF
   NEXT
   DbCloseArea()
   h := FCreate( cProgress )
   FWrite( h, LTrim( Str( n ) ) + " closed" )
   FClose( h )
RETURN
