// update.prg TABLE SHARED COUNT: with the key order open, appends COUNT records, gives
// COUNT others a new key and deletes a few, then commits and closes; SHARED "S" opens
// the table shared (every change locked and written at once), else exclusive.
PROCEDURE Main( cTable, cShared, cCount )
   LOCAL i, n := Val( cCount ), lShared := cShared == "S"
   DbUseArea( .T., , cTable, , lShared )
   OrdListAdd( cTable + "_k" )
   FOR i := 1 TO n
      DbAppend()
      FIELD->K := "N" + StrZero( i, 6 )
      FIELD->N := 5000 + i
      IF lShared
         DbUnlock()
      ENDIF
   NEXT
   FOR i := 1 TO n
      DbGoTo( i * 3 )
      IF lShared
         DbRLock()
      ENDIF
      FIELD->K := "M" + StrZero( 1000 - i, 6 )
      IF i % 4 == 0
         DbDelete()
      ENDIF
      IF lShared
         DbUnlock()
      ENDIF
   NEXT
   DbCommit()
   DbCloseArea()
RETURN
