// Reads back every record of a crash check's table through the driver and checks it
// against the formula the writers use: prints "ok COUNT", "ok COUNT except N" when one
// record (the one a stop interrupted: a shared append's blank record, or one written
// in part) differs, or the records that differ when there are more.
PROCEDURE Main( cTable )
   LOCAL n := 0, aBad := {}, cOut, i
   DbUseArea( .T., , cTable )
   IF NetErr()
      QQOut( "open failed" + Chr( 10 ) )
      RETURN
   ENDIF
   DO WHILE ! Eof()
      IF FIELD->SEQ != RecNo() .OR. FIELD->TEXT != Replicate( Chr( 65 + FIELD->SEQ % 26 ), 20 ) .OR. ;
         ! ( FIELD->NOTE == Replicate( Chr( 97 + FIELD->SEQ % 26 ), 100 + FIELD->SEQ % 600 ) )
         AAdd( aBad, RecNo() )
      ENDIF
      n++
      DbSkip()
   ENDDO
   cOut := "ok " + LTrim( Str( n ) )
   IF Len( aBad ) == 1
      cOut += " except " + LTrim( Str( aBad[ 1 ] ) )
   ELSEIF Len( aBad ) > 1
      cOut := "records differ:"
      FOR i := 1 TO Len( aBad )
         cOut += " " + LTrim( Str( aBad[ i ] ) )
      NEXT
   ENDIF
   QQOut( cOut + Chr( 10 ) )
   DbCloseArea()
RETURN
