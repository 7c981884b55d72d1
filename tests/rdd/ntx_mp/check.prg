// check.prg TABLE: after a stop, the key order either opens and agrees with the table
// (every record once, in key order, each key found by a seek), or is reported as
// corrupt (or cannot be opened) and is then rebuilt: REINDEX when it opened as
// needing it, INDEX ON when it did not open at all. Prints "clean", "reported" or
// "recreated", then "ok RECORDS" or what is wrong.
PROCEDURE Main( cTable )
   LOCAL aErrors := {}, cState
   DbUseArea( .T., , cTable, , .F. )
   ErrorBlock( {| e | AAdd( aErrors, e ), .F. } )
   OrdListAdd( cTable + "_k" )
   IF Empty( aErrors )
      cState := "clean"
   ELSEIF IndexOrd() > 0
      cState := "reported"
      DbReindex()
   ELSE
      cState := "recreated"
      INDEX ON K TO ( cTable + "_k" )
   ENDIF
   ErrorBlock( {| e | Break( e ) } )
   QQOut( cState + " " + Verify() )
RETURN

STATIC FUNCTION Verify()
   LOCAL aSeen := Array( LastRec() ), cLast := NIL, nCount := 0, i, cKey, cProblem := ""
   AFill( aSeen, .F. )
   DbGoTop()
   DO WHILE ! Eof()
      IF cLast != NIL .AND. FIELD->K < cLast
         cProblem += " out of order at " + LTrim( Str( RecNo() ) )
      ENDIF
      IF aSeen[ RecNo() ]
         cProblem += " record " + LTrim( Str( RecNo() ) ) + " twice"
      ENDIF
      aSeen[ RecNo() ] := .T.
      cLast := FIELD->K
      nCount++
      DbSkip()
   ENDDO
   IF nCount != LastRec()
      cProblem += " " + LTrim( Str( nCount ) ) + " keys for " + LTrim( Str( LastRec() ) ) + " records"
   ENDIF
   FOR i := 1 TO LastRec()
      DbGoTo( i )
      cKey := FIELD->K
      IF ! DbSeek( cKey ) .OR. FIELD->K != cKey
         cProblem += " key of " + LTrim( Str( i ) ) + " not found"
      ENDIF
   NEXT
RETURN IIf( Empty( cProblem ), "ok " + LTrim( Str( LastRec() ) ), cProblem )
