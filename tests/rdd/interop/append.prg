// Reads the table python3-dbf wrote (header of 32n + 33 bytes, memo blocks not filled),
// prints it, and appends one record and changes another.
PROCEDURE Main()
   DbUseArea( .T., , "pyt" )
   ? "header", Header(), "records", RecCount(), "record size", RecSize()
   DO WHILE ! Eof()
      ? RecNo(), Deleted(), RTrim( FIELD->NAME ), FIELD->AMT, DToS( FIELD->DAY ), FIELD->OK, Len( FIELD->NOTE ), Left( FIELD->NOTE, 3 )
      DbSkip()
   ENDDO
   DbAppend()
   FIELD->NAME := "added"
   FIELD->AMT := 99.5
   FIELD->DAY := SToD( "20310405" )
   FIELD->OK := .T.
   FIELD->NOTE := Replicate( "Q", 700 )
   DbGoTo( 2 )
   FIELD->NOTE := "short"
   DbCloseArea()
RETURN
