// Creating tables: the bytes of a new table and of its records and memos, compared
// with files built here from the layout; the structure functions; what DBCREATE
// refuses.

PROCEDURE Main()
   LOCAL aStruct := { { "NAME", "C", 10, 0 }, { "AMT", "N", 5, 1 }, { "DAY", "D", 8, 0 }, ;
                      { "OK", "L", 1, 0 }, { "NOTE", "M", 10, 0 } }
   LOCAL cHead, cRec1, cRec2, i, aWide

   Say( "DBCREATE without keeping it open", DbCreate( "dbt_one", aStruct ) )
   Say( "no area left open", Used() )
   cHead := HeadBytes( 194, 0, 35, .T. ) + Descriptor( "NAME", "C", 10, 0 ) + Descriptor( "AMT", "N", 5, 1 ) + ;
            Descriptor( "DAY", "D", 8, 0 ) + Descriptor( "OK", "L", 1, 0 ) + Descriptor( "NOTE", "M", 10, 0 ) + ;
            Chr( 13 ) + Chr( 0 )
   Say( "new table bytes", FileBytes( "dbt_one.dbf" ) == cHead + Chr( 26 ) )
   Say( "new memo bytes", FileBytes( "dbt_one.dbt" ) == L2Bin( 1 ) + Replicate( Chr( 0 ), 508 ) )

   DbUseArea( .T., , "dbt_one" )
   Say( "alias, area", { Alias(), Select() } )
   Say( "HEADER, RECSIZE, LUPDATE", { Header(), RecSize(), LUpdate() == Date() } )
   Say( "DBINFO 3 4 7 9 37", { DbInfo( 3 ), DbInfo( 4 ) == Date(), DbInfo( 7 ), DbInfo( 9 ), DbInfo( 37 ) } )
   Say( "DBSTRUCT", DbStruct() )
   Say( "FCOUNT, FIELDNAME(3), FIELDPOS", { FCount(), FieldName( 3 ), FieldPos( "ok" ), FieldPos( "nope" ) } )
   Say( "DBFIELDINFO 1..4 of field 2", { DbFieldInfo( 1, 2 ), DbFieldInfo( 2, 2 ), DbFieldInfo( 3, 2 ), DbFieldInfo( 4, 2 ) } )
   Say( "RDDNAME", RddName() )

   DbAppend()
   FIELD->NAME := "Ann"
   FIELD->AMT := 12.34
   FIELD->DAY := SToD( "20240229" )
   FIELD->OK := .T.
   FIELD->NOTE := "hello"
   DbAppend()
   FIELD->NAME := "Bob the builder"
   FIELD->AMT := -5
   DbDelete()
   DbCloseArea()

   cRec1 := " Ann        12.320240229T         1"
   cRec2 := "*Bob the bu -5.0                   "
   Say( "table with two records", FileBytes( "dbt_one.dbf" ) == ;
        Left( cHead, 4 ) + L2Bin( 2 ) + SubStr( cHead, 9 ) + cRec1 + cRec2 + Chr( 26 ) )
   Say( "memo block 1", FileBytes( "dbt_one.dbt" ) == L2Bin( 2 ) + Replicate( Chr( 0 ), 508 ) + ;
        "hello" + Replicate( Chr( 26 ), 507 ) )

   // Wide character fields keep the high byte of the length in the decimals.
   DbCreate( "dbt_wide", { { "TEXT", "C", 300, 0 }, { "N", "N", 20, 18 } } )
   Say( "C(300) descriptor", SubStr( FileBytes( "dbt_wide.dbf" ), 33, 32 ) == Descriptor( "TEXT", "C", 44, 1 ) )
   DbUseArea( .T., , "dbt_wide" )
   Say( "C(300) length, N(20,18)", { DbStruct()[ 1, 3 ], DbStruct()[ 2, 4 ], RecSize() } )
   DbCloseArea()
   DbCreate( "dbt_wide2", { { "T", "C", 44, 1 } } )
   DbUseArea( .T., , "dbt_wide2" )
   Say( "C given as length 44 and decimals 1", DbStruct() )
   DbCloseArea()

   // Names lose their blanks; the first ten characters are stored.
   DbCreate( "dbt_names", { { "  first  ", "c", 3, 0 }, { "ALONGFIELDNAME", "n", 3, 0 } } )
   DbUseArea( .T., , "dbt_names" )
   Say( "names", { FieldName( 1 ), FieldName( 2 ) } )
   DbCloseArea()

   // What DBCREATE refuses.
   aWide := {}
   FOR i := 1 TO 2047
      AAdd( aWide, { "F" + LTrim( Str( i ) ), "C", 1, 0 } )
   NEXT
   Check( "no name", {|| DbCreate( "", aStruct ) } )
   Check( "empty structure", {|| DbCreate( "dbt_bad", {} ) } )
   Check( "element of 3 items", {|| DbCreate( "dbt_bad", { { "A", "C", 1 } } ) } )
   Check( "length not numeric", {|| DbCreate( "dbt_bad", { { "A", "C", "1", 0 } } ) } )
   Check( "type X", {|| DbCreate( "dbt_bad", { { "A", "X", 1, 0 } } ) } )
   Check( "N(21)", {|| DbCreate( "dbt_bad", { { "A", "N", 21, 0 } } ) } )
   Check( "N(3,2)", {|| DbCreate( "dbt_bad", { { "A", "N", 3, 2 } } ) } )
   Check( "blank name", {|| DbCreate( "dbt_bad", { { "   ", "C", 1, 0 } } ) } )
   Check( "C length 70000", {|| DbCreate( "dbt_bad", { { "A", "C", 70000, 0 } } ) } )
   Check( "record over 65535 bytes", {|| DbCreate( "dbt_bad", { { "A", "C", 65000, 0 }, { "B", "C", 1000, 0 } } ) } )
   Check( "2047 fields", {|| DbCreate( "dbt_bad", aWide ) } )
   Check( "unknown driver", {|| DbCreate( "dbt_bad", aStruct, "NODRIVER" ) } )
   Check( "alias B", {|| DbCreate( "dbt_bad", aStruct, , .T., "B" ) } )
   Say( "nothing was made", File( "dbt_bad.dbf" ) )
   ASize( aWide, 2046 )
   Say( "2046 fields", DbCreate( "dbt_many", aWide ) )
   DbUseArea( .T., , "dbt_many" )
   Say( "2046 fields: header, record", { Header(), RecSize(), FCount() } )
   DbCloseArea()

   // Kept open: in a new area (.T.) or in the current one (.F.).
   Say( "DBCREATE kept open in a new area", DbCreate( "dbt_kept", aStruct, , .T., "KEPT" ) )
   Say( "area, alias", { Select(), Alias(), RecCount() } )
   DbSelectArea( 1 )
   Say( "DBCREATE kept open in the current area", DbCreate( "dbt_kept2", aStruct, , .F. ) )
   Say( "area, alias", { Select(), Alias() } )
   DbCloseAll()
RETURN

// The 32-byte header of a new table, dated today.
STATIC FUNCTION HeadBytes( nHeader, nCount, nRecord, lMemo )
RETURN Chr( IIf( lMemo, 0x83, 3 ) ) + Chr( ( Year( Date() ) - 1900 ) % 256 ) + Chr( Month( Date() ) ) + ;
   Chr( Day( Date() ) ) + L2Bin( nCount ) + I2Bin( nHeader ) + I2Bin( nRecord ) + Replicate( Chr( 0 ), 20 )

STATIC FUNCTION Descriptor( cName, cType, nLen, nDec )
RETURN PadR( cName, 11, Chr( 0 ) ) + cType + Replicate( Chr( 0 ), 4 ) + Chr( nLen ) + Chr( nDec ) + ;
   Replicate( Chr( 0 ), 14 )

STATIC FUNCTION FileBytes( cName )
   LOCAL h := FOpen( cName ), n, cBuffer
   IF h < 0
      RETURN ""
   ENDIF
   n := FSeek( h, 0, 2 )
   FSeek( h, 0 )
   cBuffer := Space( n )
   FRead( h, @cBuffer, n )
   FClose( h )
RETURN cBuffer

#include "dbshow.ch"
