// The crash checks' packer: packs the table (opened exclusively).
PROCEDURE Main( cTable )
   DbUseArea( .T., , cTable )
   __DbPack()
   DbCloseArea()
RETURN
