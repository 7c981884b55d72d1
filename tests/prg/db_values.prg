// Field values: how numbers, dates, logicals and texts are stored and read back, the
// errors of wrong types and widths, and memo texts of every size class (where they go
// in the memo file and what they read back as).

PROCEDURE Main()
   LOCAL aCases, aCase, i, nNext, aSizes, cText, nBlock

   DbCreate( "dbv", { { "C5", "C", 5, 0 }, { "N10_2", "N", 10, 2 }, { "N5", "N", 5, 0 }, ;
                      { "N12", "N", 12, 0 }, { "N6_2", "N", 6, 2 }, { "D", "D", 8, 0 }, ;
                      { "L", "L", 1, 0 }, { "M", "M", 10, 0 } } )
   // Shared, so this program can read the file beside the area (changes need locks).
   DbUseArea( .T., , "dbv", , .T. )
   Check( "putValue on the empty record past the end", {|| FIELD->C5 := "x", FIELD->C5 } )
   DbAppend()

   // field, value -> the text stored, the value read back (or the error)
   aCases := { ;
      { "N10_2", 3.14159 }, { "N10_2", 2.005 }, { "N10_2", -0.001 }, { "N10_2", 1234567.891 }, ;
      { "N10_2", 123456789 }, { "N10_2", 5 }, { "N10_2", -1234567.5 }, ;
      { "N5", 12.5 }, { "N5", -12.5 }, { "N5", 99999 }, { "N5", 100000 }, { "N5", -9999 }, ;
      { "N12", 12345678901.4 }, { "N12", 2147483648 }, ;
      { "N6_2", 1 / 3 }, { "N6_2", 999.995 }, ;
      { "C5", "ab" }, { "C5", "abcdefg" }, { "C5", "" }, { "C5", 5 }, ;
      { "D", SToD( "19991231" ) }, { "D", CToD( "" ) }, { "D", "19991231" }, ;
      { "L", .T. }, { "L", .F. }, { "L", 1 }, { "N5", "12" }, { "N5", NIL } }
   FOR i := 1 TO Len( aCases )
      ShowStore( aCases[ i, 1 ], aCases[ i, 2 ] )
   NEXT

   // Numbers read back carry the field's width: decimals d give width length - d - 1.
   FIELD->N10_2 := 3.5
   FIELD->N5 := 42
   FIELD->N12 := 7
   Say( "Str() of N(10,2), N(5), N(12)", { Str( FIELD->N10_2 ), Str( FIELD->N5 ), Str( FIELD->N12 ) } )

   // Logical fields read T, t, Y and y as true.
   aCase := { "T", "t", "Y", "y", "F", "N", "?", " " }
   FOR i := 1 TO Len( aCase )
      cText := aCase[ i ]
      PokeField( "L", cText )
      Say( "L stored as '" + cText + "'", FIELD->L )
   NEXT
   PokeField( "D", "2024xx01" )
   Say( "D stored as 2024xx01", FIELD->D )
   PokeField( "N5", "  1 2" )
   Say( "N5 stored as '  1 2'", FIELD->N5 )
   PokeField( "N5", "*****" )
   Say( "N5 stored as '*****'", FIELD->N5 )

   // Memo texts: the block each goes to, and the next free block after it.
   aSizes := { 0, 5, 510, 511, 512, 1022, 1023, 2000, 100000 }
   FOR nBlock := 1 TO Len( aSizes )
      i := aSizes[ nBlock ]
      DbAppend()
      nNext := NextFree()
      cText := Replicate( Chr( 65 + i % 26 ), i )
      FIELD->M := cText
      DbCommit()
      Say( "memo of " + LTrim( Str( i ) ) + ": block, blocks used, reads back", ;
           { Val( FieldText( "M" ) ), NextFree() - nNext, FIELD->M == cText, Len( FIELD->M ), ValType( FIELD->M ) } )
   NEXT
   DbGoTo( 2 )
   Say( "empty memo reads", { FIELD->M == "", ValType( FieldGet( 8 ) ) } )

   // A short text replacing one that has a block is written over it; a longer one moves.
   DbGoTo( 3 )
   RLock()
   nBlock := Val( FieldText( "M" ) )
   nNext := NextFree()
   FIELD->M := Replicate( "r", 510 )
   DbCommit()
   Say( "510 bytes over block " + LTrim( Str( nBlock ) ), { Val( FieldText( "M" ) ) == nBlock, NextFree() == nNext } )
   FIELD->M := Replicate( "s", 511 )
   DbCommit()
   Say( "511 bytes go to the end", { Val( FieldText( "M" ) ) == nNext, NextFree() - nNext } )
   Say( "memo bytes after a 511-byte text", SubStr( FileBytes( "dbv.dbt" ), nNext * 512 + 1, 1024 ) == ;
        Replicate( "s", 511 ) + Replicate( Chr( 26 ), 513 ) )
   FIELD->M := ""
   Say( "empty text stores blanks", FieldText( "M" ) )
   Check( "text holding the end mark", {|| FIELD->M := "a" + Chr( 26 ) + "b" } )
   Check( "memo given a number", {|| FIELD->M := 12 } )
   DbCloseArea()
RETURN

STATIC PROCEDURE ShowStore( cField, xValue )
   LOCAL cResult := Try( {|| FieldPut( FieldPos( cField ), xValue ), FieldGet( FieldPos( cField ) ) } )
   QQOut( cField + " := " + Show( xValue ) + ": '" + FieldText( cField ) + "' -> " + cResult + Chr( 10 ) )
RETURN

// The text of the field in the current record, as the record buffer holds it (the
// record is written first).
STATIC FUNCTION FieldText( cField )
   LOCAL nPos := FieldPos( cField ), nOffset := 2, i
   FOR i := 1 TO nPos - 1
      nOffset += DbFieldInfo( 3, i )
   NEXT
   DbCommit()
RETURN SubStr( FileBytes( "dbv.dbf" ), Header() + ( RecNo() - 1 ) * RecSize() + nOffset, DbFieldInfo( 3, nPos ) )

// Writes the text into the field's place in the file (as another program might), then
// re-reads the record.
STATIC PROCEDURE PokeField( cField, cText )
   LOCAL nPos := FieldPos( cField ), nOffset := 1, i, h
   FOR i := 1 TO nPos - 1
      nOffset += DbFieldInfo( 3, i )
   NEXT
   DbCommit()
   h := FOpen( "dbv.dbf", 2 + 64 )
   FSeek( h, Header() + ( RecNo() - 1 ) * RecSize() + nOffset )
   FWrite( h, cText )
   FClose( h )
   DbSkip( 0 )
RETURN

STATIC FUNCTION NextFree()
RETURN Bin2L( Left( FileBytes( "dbv.dbt" ), 4 ) )

STATIC FUNCTION FileBytes( cName )
   LOCAL h := FOpen( cName, 64 ), n, cBuffer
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
