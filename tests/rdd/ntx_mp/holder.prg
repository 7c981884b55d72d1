// holder.prg TABLE SECONDS: holds the table lock (and with it every index lock) of the
// shared table for that long; prints "held" once it has the lock.
PROCEDURE Main( cTable, cSeconds )
   LOCAL nEnd
   DbUseArea( .T., , cTable, , .T. )
   OrdListAdd( cTable + "_k" )
   IF ! FLock()
      QQOut( "refused" )
      RETURN
   ENDIF
   MemoWrit( "held", "held" )
   nEnd := Seconds() + Val( cSeconds )
   DO WHILE Seconds() < nEnd
      DbSeek( "F000001" )   // the holder's own searches do not wait for its own lock
   ENDDO
   DbUnlock()
   QQOut( "held" )
RETURN
