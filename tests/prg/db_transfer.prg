// Table transfer: copying to a new table, to SDF and DELIM text files, and appending
// from each back; field lists, scopes, deleted records, memo texts; the errors.

PROCEDURE Main()
   LOCAL i

   DbCreate( "dbx", { { "NAME", "C", 8, 0 }, { "AMT", "N", 7, 2 }, { "DAY", "D", 8, 0 }, ;
                      { "OK", "L", 1, 0 }, { "NOTE", "M", 10, 0 } } )
   DbUseArea( .T., , "dbx", "SRC" )
   FOR i := 1 TO 5
      DbAppend()
      FIELD->NAME := "n" + LTrim( Str( i ) )
      FIELD->AMT := i * 10.25 - 30
      FIELD->DAY := SToD( "2024010" + LTrim( Str( i ) ) )
      FIELD->OK := i % 2 == 0
      FIELD->NOTE := Replicate( "note" + LTrim( Str( i ) ), i * 40 )
   NEXT
   DbGoTo( 4 )
   DbDelete()

   // COPY TO a table: everything, deleted marks and memo texts included.
   __DbCopy( "dbx_all" )
   DbUseArea( .T., , "dbx_all" )
   Say( "copy all", Rows() )
   Say( "memo texts copied", { Len( FIELD->NOTE ), ( DbGoTo( 5 ), FIELD->NOTE == SRC->( DbGoTo( 5 ), FIELD->NOTE ) ) } )
   DbCloseArea()
   SRC->( DbSelectArea() )
   DbSelectArea( "SRC" )

   // Field lists and scopes.
   __DbCopy( "dbx_some", { "AMT", "NAME" }, {|| FIELD->AMT > 0 } )
   DbUseArea( .T., , "dbx_some" )
   Say( "copy FIELDS AMT, NAME FOR AMT > 0: structure", DbStruct() )
   Say( "copy FIELDS AMT, NAME FOR AMT > 0", Rows() )
   DbCloseArea()
   DbSelectArea( "SRC" )
   DbGoTo( 2 )
   __DbCopy( "dbx_next", , , , 2 )
   __DbCopy( "dbx_rec", , {|| .T. }, , , 3 )
   __DbCopy( "dbx_while", , , {|| FIELD->AMT < 20 } )
   Set( 11, .T. )
   __DbCopy( "dbx_live" )
   Set( 11, .F. )
   Say( "copy NEXT 2 from 2", RowsOf( "dbx_next" ) )
   Say( "copy RECORD 3 FOR .T. (only that record)", RowsOf( "dbx_rec" ) )
   Say( "copy WHILE AMT < 20 from where the area stands", RowsOf( "dbx_while" ) )
   Say( "copy with SET DELETED ON", RowsOf( "dbx_live" ) )
   DbGoTop()
   __DbCopy( "dbx_next", { "NAME" }, {|| FIELD->OK }, , 3 )
   Say( "copy onto an existing table replaces it; NEXT 3 counts what FOR rejects", ;
        { RowsOf( "dbx_next" ), ( DbUseArea( .T., , "dbx_next" ), FCount() ) } )
   DbCloseArea()
   DbSelectArea( "SRC" )

   // SDF and DELIMITED text files.
   __DbCopy( "dbx_sdf", , , , , , , "SDF" )
   Say( "SDF file", FileBytes( "dbx_sdf.txt" ) )
   __DbCopy( "dbx_csv", { "NAME", "AMT", "DAY", "OK" }, , , , , , "DELIM" )
   Say( "DELIMITED file", FileBytes( "dbx_csv.txt" ) )
   DbGoTop()
   __DbCopy( "dbx_pipe", { "NAME", "AMT" }, , , 2, , , "DELIM", "'" )
   DbGoTop()
   Say( "DELIMITED WITH '", FileBytes( "dbx_pipe.txt" ) )
   __DbCopy( "dbx_blank", { "NAME", "AMT" }, , , 2, , , "DELIM", "BLANK" )
   Say( "DELIMITED WITH BLANK", FileBytes( "dbx_blank.txt" ) )

   // APPEND FROM each of them into an empty copy of the structure.
   DbCreate( "dbx_back", DbStruct() )
   DbUseArea( .T., , "dbx_back" )
   __DbApp( "dbx_sdf", , , , , , , "SDF" )
   Say( "append from SDF", Rows() )
   __DbZap()
   __DbApp( "dbx_csv.txt", , , , , , , "DELIM" )
   Say( "append from DELIMITED", Rows() )
   __DbZap()
   __DbApp( "dbx_pipe", , , , , , , "DELIM", "'" )
   Say( "append from DELIMITED WITH '", Rows() )
   __DbZap()
   __DbApp( "dbx_all", { "NAME", "NOTE" }, {|| FIELD->AMT > 0 } )
   Say( "append FIELDS NAME, NOTE FOR AMT > 0 (the for reads the source)", Rows() )
   Say( "memo appended", ( DbGoBottom(), Len( FIELD->NOTE ) ) )
   __DbZap()
   __DbApp( "dbx_some" )
   Say( "append from a table with some of the fields", Rows() )
   DbCloseArea()

   // Errors.
   DbSelectArea( "SRC" )
   Check( "unknown driver", {|| __DbCopy( "dbx_bad", , , , , , , "NODRV" ) } )
   Say( "nothing made", File( "dbx_bad.dbf" ) )
   Check( "copy onto the open source table", {|| __DbCopy( "dbx" ) } )
   Say( "the source is intact", Rows() )
   Check( "append from a missing file", {|| __DbApp( "dbx_none" ) } )
   Say( "a first argument that is not text does nothing", { __DbCopy( 5 ), __DbApp() } )
   DbCloseAll()
   Check( "copy with no area", {|| __DbCopy( "dbx_bad" ) } )
RETURN

// The records of the current area: name, amount, day, ok, deleted.
STATIC FUNCTION Rows()
   LOCAL cOut := "", nRec := RecNo()
   DbGoTop()
   DO WHILE ! Eof()
      cOut += IIf( Empty( cOut ), "", " | " ) + RTrim( FieldGet( 1 ) )
      IF FCount() >= 2
         cOut += " " + LTrim( Str( FieldGet( 2 ) ) )
      ENDIF
      IF FCount() >= 4
         cOut += " " + DToS( FieldGet( 3 ) ) + " " + IIf( FieldGet( 4 ), "T", "F" )
      ENDIF
      cOut += IIf( Deleted(), " *", "" )
      DbSkip()
   ENDDO
   DbGoTo( nRec )
RETURN cOut

STATIC FUNCTION RowsOf( cFile )
   LOCAL cOut, nArea := Select()
   DbUseArea( .T., , cFile )
   cOut := Rows()
   DbCloseArea()
   DbSelectArea( nArea )
RETURN cOut

STATIC FUNCTION FileBytes( cName )
   LOCAL h := FOpen( cName ), n, cBuffer
   n := FSeek( h, 0, 2 )
   FSeek( h, 0 )
   cBuffer := Space( n )
   FRead( h, @cBuffer, n )
   FClose( h )
RETURN StrTran( StrTran( cBuffer, Chr( 13 ) + Chr( 10 ), "\n" ), Chr( 26 ), "^Z" )

#include "dbshow.ch"
