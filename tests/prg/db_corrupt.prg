// Opening damaged or foreign tables: every header value that would become an offset or
// a length is checked first; a corrupt table is reported (32/1012), never read past or
// repaired. Tables as other programs write them (descriptors ending with 0x0D alone,
// bytes between the descriptors and the records) open.

PROCEDURE Main()
   LOCAL cGood := Table( 0x03, 2, 32 + 2 * 32 + 2, 1 + 4 + 8, { Desc( "A", "C", 4, 0 ), Desc( "D", "D", 8, 0 ) }, ;
                         Chr( 13 ) + Chr( 0 ), " abcd20240101" + " wxyz19991231" )
   LOCAL aCases, i

   aCases := { ;
      { "a good table", cGood }, ;
      { "version 0x30", Chr( 0x30 ) + SubStr( cGood, 2 ) }, ;
      { "version 0x8B", Chr( 0x8B ) + SubStr( cGood, 2 ) }, ;
      { "file of 10 bytes", Left( cGood, 10 ) }, ;
      { "empty file", "" }, ;
      { "header length 32", Poke( cGood, 9, I2Bin( 32 ) ) }, ;
      { "header length past the end", Poke( cGood, 9, I2Bin( 60000 ) ) }, ;
      { "record length 14", Poke( cGood, 11, I2Bin( 14 ) ) }, ;
      { "record length 0", Poke( cGood, 11, I2Bin( 0 ) ) }, ;
      { "count past the end", Poke( cGood, 5, L2Bin( 3 ) ) }, ;
      { "count 2^31", Poke( cGood, 5, L2Bin( 2147483647 ) ) }, ;
      { "D of length 9", Poke( cGood, 32 + 32 + 17, Chr( 9 ) ) }, ;
      { "C of length 0", Poke( cGood, 32 + 17, Chr( 0 ) ) }, ;
      { "type X", Poke( cGood, 32 + 12, "X" ) }, ;
      { "no terminator", Poke( cGood, 32 + 64 + 1, "Z" ) }, ;
      { "a memo field without its memo file", ;
        Table( 0x83, 0, 32 + 32 + 2, 11, { Desc( "M", "M", 10, 0 ) }, Chr( 13 ) + Chr( 0 ), "" ) }, ;
      { "N(25)", Table( 0x03, 0, 32 + 32 + 2, 26, { Desc( "N", "N", 25, 0 ) }, Chr( 13 ) + Chr( 0 ), "" ) }, ;
      { "N(4,3)", Table( 0x03, 0, 32 + 32 + 2, 5, { Desc( "N", "N", 4, 3 ) }, Chr( 13 ) + Chr( 0 ), "" ) }, ;
      { "descriptors ending with 0x0D alone", ;
        Table( 0x03, 1, 32 + 32 + 1, 5, { Desc( "A", "C", 4, 0 ) }, Chr( 13 ), " abcd" ) }, ;
      { "bytes between the descriptors and the records", ;
        Table( 0x03, 1, 32 + 32 + 40, 5, { Desc( "A", "C", 4, 0 ) }, Chr( 13 ) + Replicate( "?", 39 ), " efgh" ) }, ;
      { "no end mark", Left( cGood, Len( cGood ) - 1 ) } }

   FOR i := 1 TO Len( aCases )
      Write( "dbq.dbf", aCases[ i, 2 ] )
      Check( aCases[ i, 1 ], {|| Opened( .F. ) } )
   NEXT

   // Shared opens count the records from the file's size.
   Write( "dbq.dbf", Poke( cGood, 5, L2Bin( 1 ) ) )
   Check( "shared open, header says 1 of 2", {|| Opened( .T. ) } )
   Write( "dbq.dbf", cGood + " half" )
   Check( "shared open, half a record after the last", {|| Opened( .T. ) } )

   // A table cut while it is open: the read of a record that is gone fails.
   Write( "dbq.dbf", cGood )
   DbUseArea( .T., , "dbq", , .T. )
   Write( "dbq.dbf", Left( cGood, 32 + 66 + 13 ) )
   DbGoTo( 2 )
   Check( "read of a record cut away", {|| FIELD->A } )
   DbCloseAll()
RETURN

STATIC FUNCTION Opened( lShared )
   LOCAL cOut
   DbUseArea( .T., , "dbq", , lShared )
   cOut := LTrim( Str( RecCount() ) ) + " records, fields " + Show( DbStruct() ) + ", first " + Show( FieldGet( 1 ) )
   DbCloseArea()
RETURN cOut

STATIC FUNCTION Table( nVersion, nCount, nHeader, nRecord, aDesc, cEnd, cRecords )
   LOCAL cOut := Chr( nVersion ) + Chr( 124 ) + Chr( 1 ) + Chr( 1 ) + L2Bin( nCount ) + I2Bin( nHeader ) + ;
                 I2Bin( nRecord ) + Replicate( Chr( 0 ), 20 ), i
   FOR i := 1 TO Len( aDesc )
      cOut += aDesc[ i ]
   NEXT
RETURN cOut + cEnd + cRecords + Chr( 26 )

STATIC FUNCTION Desc( cName, cType, nLen, nDec )
RETURN PadR( cName, 11, Chr( 0 ) ) + cType + Replicate( Chr( 0 ), 4 ) + Chr( nLen ) + Chr( nDec ) + ;
   Replicate( Chr( 0 ), 14 )

STATIC FUNCTION Poke( cText, nAt, cWith )
RETURN Left( cText, nAt - 1 ) + cWith + SubStr( cText, nAt + Len( cWith ) )

STATIC PROCEDURE Write( cName, cBytes )
   LOCAL h := FOpen( cName, 2 + 64 )
   IF h < 0
      h := FCreate( cName )
   ENDIF
   FWrite( h, cBytes )
   FWrite( h, "", 0 )
   FClose( h )
RETURN

#include "dbshow.ch"
