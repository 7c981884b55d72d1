// build.prg TABLE: INDEX ON the key of the table (exclusive), as a crash test stops it.
PROCEDURE Main( cTable )
   DbUseArea( .T., , cTable, , .F. )
   INDEX ON K TO ( cTable + "_k" )
   DbCloseArea()
RETURN
