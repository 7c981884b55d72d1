// writer.prg TABLE ID COUNT: appends COUNT records to the shared table with both orders
// open, keys ID + number; after every third append, the key of the record before it
// becomes lower case (a key replaced under the record lock). An append refused while a
// peer appends is tried again. Prints "done".
PROCEDURE Main( cTable, cId, cCount )
   LOCAL i, n := Val( cCount )
   ErrorBlock( {| e | IIf( e:GenCode == 40, .F., Quit( cId, e ) ) } )
   DbUseArea( .T., , cTable, , .T. )
   OrdListAdd( cTable + "_k" )
   OrdListAdd( cTable + "_n" )
   FOR i := 1 TO n
      DO WHILE ( DbAppend(), NetErr() )
      ENDDO
      FIELD->K := cId + StrZero( i, 6 )
      FIELD->N := 1000000 + i
      DbUnlock()
      IF i % 3 == 0
         IF ! DbSeek( cId + StrZero( i - 1, 6 ) )
            OutErr( "writer " + cId + ": own key " + StrZero( i - 1, 6 ) + " not found" + Chr( 10 ) )
            ErrorLevel( 1 )
            RETURN
         ENDIF
         DO WHILE ! DbRLock()
         ENDDO
         FIELD->K := Lower( cId ) + StrZero( i - 1, 6 )
         DbUnlock()
      ENDIF
   NEXT
   DbCloseArea()
   QQOut( "done" )
RETURN

STATIC FUNCTION Quit( cId, e )
   OutErr( "writer " + cId + ": " + e:SubSystem + " " + LTrim( Str( e:GenCode ) ) + "/" + ;
           LTrim( Str( e:SubCode ) ) + " " + e:FileName + Chr( 10 ) )
   ErrorLevel( 1 )
   __Quit()
RETURN .F.
