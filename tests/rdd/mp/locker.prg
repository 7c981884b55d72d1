// Tries the locks of a shared table while another process holds some: prints what each
// attempt answers.
PROCEDURE Main( cTable )
   DbUseArea( .T., , cTable, , .T. )
   QQOut( "open " + IIf( NetErr(), "refused", "done" ) + Chr( 10 ) )
   IF NetErr()
      RETURN
   ENDIF
   DbGoTo( 1 )
   QQOut( "rlock 1 " + IIf( RLock(), "granted", "refused" ) + Chr( 10 ) )
   QQOut( "dbrlock 2 " + IIf( DbRLock( 2 ), "granted", "refused" ) + Chr( 10 ) )
   QQOut( "flock " + IIf( FLock(), "granted", "refused" ) + Chr( 10 ) )
   DbAppend()
   QQOut( "append " + IIf( NetErr(), "refused", "done as " + LTrim( Str( RecNo() ) ) ) + Chr( 10 ) )
   DbCloseArea()
RETURN
