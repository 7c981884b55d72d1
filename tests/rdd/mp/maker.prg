// Makes the table the crash checks write into: SEQ N(8), TEXT C(20), NOTE M, with
// cCount records already in it; with cDelete "D", those whose SEQ is divisible by 3
// are deleted.
PROCEDURE Main( cTable, cCount, cDelete )
   LOCAL i
   DbCreate( cTable, { { "SEQ", "N", 8, 0 }, { "TEXT", "C", 20, 0 }, { "NOTE", "M", 10, 0 } } )
   DbUseArea( .T., , cTable )
   FOR i := 1 TO Val( cCount )
      DbAppend()
      FIELD->SEQ := i
      FIELD->TEXT := Replicate( Chr( 65 + i % 26 ), 20 )
      FIELD->NOTE := Replicate( Chr( 97 + i % 26 ), 100 + i % 600 )
      IF cDelete == "D" .AND. i % 3 == 0
         DbDelete()
      ENDIF
   NEXT
   DbCloseArea()
RETURN
