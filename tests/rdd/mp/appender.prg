// One of several processes appending to one shared table: cCount records tagged with
// cWho and their number, each with a memo text of its own; an append refused by a peer's
// lock is tried again.
PROCEDURE Main( cTable, cWho, cCount )
   LOCAL n := Val( cCount ), i
   DbUseArea( .T., , cTable, , .T. )
   IF NetErr()
      ErrorLevel( 3 )
      RETURN
   ENDIF
   FOR i := 1 TO n
      DbAppend()
      DO WHILE NetErr()
         DbAppend()
      ENDDO
      FIELD->WHO := cWho
      FIELD->SEQ := i
      FIELD->NOTE := Replicate( cWho + StrZero( i, 6 ), 1 + i % 97 )
      DbUnlock()
   NEXT
   DbCloseArea()
RETURN
