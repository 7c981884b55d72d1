// Makes the shared checks' table: WHO C(4), SEQ N(6), NOTE M, and cCount records.
PROCEDURE Main( cTable, cCount )
   LOCAL i
   DbCreate( cTable, { { "WHO", "C", 4, 0 }, { "SEQ", "N", 6, 0 }, { "NOTE", "M", 10, 0 } } )
   DbUseArea( .T., , cTable )
   FOR i := 1 TO Val( cCount )
      DbAppend()
      FIELD->WHO := "init"
      FIELD->SEQ := i
   NEXT
   DbCloseArea()
RETURN
