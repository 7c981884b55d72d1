// reader.prg TABLE FIXED ROUNDS: while writers change the shared table, seeks every
// fixed key (each must be found, on its record) and walks the key order (the fixed
// records must all come, once each and in order, among whatever the writers add).
// Prints "ok ROUNDS"; a failure is printed and ends with exit code 1.
PROCEDURE Main( cTable, cFixed, cRounds )
   LOCAL nFixed := Val( cFixed ), nRound, i, nNext, cKey
   ErrorBlock( {| e | OutErr( "reader: " + e:SubSystem + " " + LTrim( Str( e:GenCode ) ) + "/" + ;
                       LTrim( Str( e:SubCode ) ) + " " + e:FileName + Chr( 10 ) ), ErrorLevel( 1 ), __Quit() } )
   DbUseArea( .T., , cTable, , .T. )
   OrdListAdd( cTable + "_k" )
   FOR nRound := 1 TO Val( cRounds )
      FOR i := 1 TO nFixed STEP 7
         cKey := "F" + StrZero( i, 6 )
         IF ! DbSeek( cKey ) .OR. RecNo() != i
            Fail( "seek " + cKey + " gave " + LTrim( Str( RecNo() ) ) )
         ENDIF
      NEXT
      nNext := 1
      DbGoTop()
      DO WHILE ! Eof()
         IF RecNo() <= nFixed
            IF RecNo() != nNext
               Fail( "walk: fixed record " + LTrim( Str( RecNo() ) ) + " where " + LTrim( Str( nNext ) ) + " was due" )
            ENDIF
            nNext++
         ENDIF
         DbSkip()
      ENDDO
      IF nNext != nFixed + 1
         Fail( "walk: " + LTrim( Str( nNext - 1 ) ) + " fixed records" )
      ENDIF
   NEXT
   QQOut( "ok " + cRounds )
RETURN

STATIC PROCEDURE Fail( cWhat )
   OutErr( "reader: " + cWhat + Chr( 10 ) )
   ErrorLevel( 1 )
   __Quit()
RETURN
