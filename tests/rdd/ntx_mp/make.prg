// make.prg TABLE COUNT: a new table of COUNT fixed records (keys "F000001" ...) and
// its two orders: TABLE_k on the key, TABLE_n on the number.
PROCEDURE Main( cTable, cCount )
   LOCAL i
   DbCreate( cTable, { { "K", "C", 10, 0 }, { "N", "N", 8, 0 } } )
   DbUseArea( .T., , cTable, , .F. )
   FOR i := 1 TO Val( cCount )
      DbAppend()
      FIELD->K := "F" + StrZero( i, 6 )
      FIELD->N := i
   NEXT
   INDEX ON K TO ( cTable + "_k" )
   INDEX ON N TO ( cTable + "_n" )
   DbCloseArea()
RETURN
