// seeker.prg TABLE: one seek on the shared table (it waits while a peer holds the lock).
PROCEDURE Main( cTable )
   DbUseArea( .T., , cTable, , .T. )
   OrdListAdd( cTable + "_k" )
   QQOut( IIf( DbSeek( "F000002" ), "found", "missing" ) )
RETURN
