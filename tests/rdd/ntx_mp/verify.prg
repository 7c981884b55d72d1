// verify.prg TABLE: each order holds every record exactly once, in the order of its key
// as the record holds it now, and a seek of each record's key finds a record with that
// key. Prints "ok RECORDS" or what is wrong.
PROCEDURE Main( cTable )
   LOCAL nOrder, aSeen, cLast, xKey, nCount, cProblem := ""
   DbUseArea( .T., , cTable, , .F. )
   OrdListAdd( cTable + "_k" )
   OrdListAdd( cTable + "_n" )
   FOR nOrder := 1 TO 2
      DbSetOrder( nOrder )
      aSeen := Array( LastRec() )
      AFill( aSeen, .F. )
      nCount := 0
      cLast := NIL
      DbGoTop()
      DO WHILE ! Eof()
         xKey := IIf( nOrder == 1, FIELD->K, FIELD->N )
         IF cLast != NIL .AND. xKey < cLast
            cProblem += " order " + LTrim( Str( nOrder ) ) + " out of order at " + LTrim( Str( RecNo() ) )
         ENDIF
         IF aSeen[ RecNo() ]
            cProblem += " order " + LTrim( Str( nOrder ) ) + " has record " + LTrim( Str( RecNo() ) ) + " twice"
         ENDIF
         aSeen[ RecNo() ] := .T.
         cLast := xKey
         nCount++
         DbSkip()
      ENDDO
      IF nCount != LastRec()
         cProblem += " order " + LTrim( Str( nOrder ) ) + " has " + LTrim( Str( nCount ) ) + " of " + LTrim( Str( LastRec() ) )
      ENDIF
   NEXT
   DbSetOrder( 1 )
   FOR nCount := 1 TO LastRec()
      DbGoTo( nCount )
      xKey := FIELD->K
      IF ! DbSeek( xKey ) .OR. FIELD->K != xKey
         cProblem += " key of " + LTrim( Str( nCount ) ) + " not found"
      ENDIF
   NEXT
   QQOut( IIf( Empty( cProblem ), "ok " + LTrim( Str( LastRec() ) ), cProblem ) )
RETURN
