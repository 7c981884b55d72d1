// The errors of index orders and of the order functions: their codes, what the
// functions answer afterwards, and an index file that is corrupt or was left in the
// middle of a change (reported, then rebuilt by REINDEX).

PROCEDURE Main()
   LOCAL i, h, aLog := {}

   Check( "DBSEEK, no area", {|| DbSeek( "a" ) } )
   Check( "ORDCREATE, no area", {|| OrdCreate( "x", , "K" ) } )
   Check( "ORDSETFOCUS, no area", {|| OrdSetFocus( 1 ) } )
   Say( "INDEXKEY(1), INDEXORD(), ORDBAGEXT(), no area", { IndexKey( 1 ), IndexOrd(), OrdBagExt(), IndexExt() } )

   DbCreate( "ne", { { "NAME", "C", 6, 0 }, { "N", "N", 3, 0 } } )
   DbUseArea( .T., , "ne" )
   FOR i := 1 TO 4
      DbAppend()
      FIELD->NAME := "n" + LTrim( Str( i ) )
      FIELD->N := i * 3
   NEXT
   Check( "DBSEEK without an order", {|| DbSeek( "n1" ) } )
   Check( "ORDCREATE without a key", {|| OrdCreate( "ne_x" ) } )
   Check( "ORDCREATE without file or tag", {|| OrdCreate( , , "NAME" ) } )
   Check( "ORDCREATE, empty key", {|| OrdCreate( "ne_x", , "Trim( NAME )" ) } )
   Check( "ORDCREATE, FOR not logical", {|| OrdCondSet( "N", {|| FIELD->N } ), OrdCreate( "ne_x", , "NAME" ) } )
   Check( "ORDCREATE, a key of another type", {|| OrdCreate( "ne_x", , "IIf( N > 6, 0, NAME )" ) } )
   Say( "  no order and no file left", { IndexOrd(), File( "ne_x.ntx" ) } )
   Check( "ORDCREATE, key not compilable", {|| OrdCreate( "ne_x", , "NAME +" ) } )
   CheckFile( "ORDLISTADD, no such file", {|| OrdListAdd( "ne_missing" ) } )
   Check( "ORDLISTADD, not a name", {|| OrdListAdd( 12 ) } )

   OrdCreate( "ne_name", , "NAME" )
   Check( "DBSEEK without a key", {|| DbSeek() } )
   Check( "DBSEEK of an array", {|| DbSeek( { "n1" } ) } )
   Check( "DBSEEK of a block", {|| DbSeek( {|| "n1" } ) } )
   Check( "DBORDERINFO, code not numeric", {|| DbOrderInfo( "1" ) } )
   Check( "ORDNUMBER of a number", {|| OrdNumber( 1 ) } )
   Check( "ORDFOR of an array", {|| OrdFor( {} ) } )
   Check( "ORDNUMBER, ORDNAME of a missing order", {|| { OrdNumber( "NOPE" ), OrdName( 9 ), OrdKey( "NOPE" ) } } )
   Check( "ORDKEYCOUNT, ORDKEYNO, ORDKEYVAL", {|| { OrdKeyCount(), OrdKeyNo(), OrdKeyVal() } } )
   Check( "ORDSCOPE", {|| OrdScope( 0, "n" ) } )
   Check( "ORDSCOPE, bad value", {|| OrdScope( 0, {} ) } )
   Check( "ORDDESTROY", {|| OrdDestroy( 1 ) } )

   // A change that gives the key another type is refused: the record keeps its value.
   OrdCreate( "ne_iif", , "IIf( N > 100, 0, NAME )" )
   DbGoTo( 2 )
   Check( "a change giving another key type", {|| FIELD->N := 200, DbSkip( 0 ) } )
   DbGoTo( 2 )
   Say( "  the record as it was", { FIELD->N, DbSeek( "n2" ), RecNo() } )
   DbCloseArea()

   // A corrupt header: reported on open.
   h := FOpen( "ne_name.ntx", 2 )
   FSeek( h, 14 )
   FWrite( h, I2Bin( 0 ) )          // key length 0
   FClose( h )
   DbUseArea( .T., , "ne" )
   CheckFile( "ORDLISTADD of a corrupt file", {|| OrdListAdd( "ne_name" ) } )
   Say( "  no order", IndexOrd() )

   // Left in the middle of a change: reported, kept for REINDEX, which mends it.
   OrdCreate( "ne_name", , "NAME" )
   DbCloseArea()
   h := FOpen( "ne_name.ntx", 2 )
   FSeek( h, 1023 )
   FWrite( h, Chr( 1 ) )
   FClose( h )
   DbUseArea( .T., , "ne" )
   ErrorBlock( {| e | AAdd( aLog, ErrLine( e ) + " " + e:FileName ), .F. } )
   OrdListAdd( "ne_name" )
   Say( "ORDLISTADD of an unfinished file (default)", { aLog, IndexOrd() } )
   aLog := {}
   DbSeek( "n3" )
   DbGoTop()
   Say( "  seek and top report it", aLog )
   DbReindex()
   Say( "  after REINDEX", { DbSeek( "n3" ), RecNo(), Bin2I( SubStr( FileBytes( "ne_name.ntx" ), 1024, 1 ) + Chr( 0 ) ) } )
   DbCloseArea()

   // A page that points outside the file: met by a move, reported, never followed.
   DbCreate( "nep", { { "NAME", "C", 10, 0 } } )
   DbUseArea( .T., , "nep" )
   FOR i := 1 TO 100
      DbAppend()
      FIELD->NAME := StrZero( i, 5 )
   NEXT
   OrdCreate( "nep", , "NAME" )
   DbCloseArea()
   h := FOpen( "nep.ntx", 2 )
   FSeek( h, Bin2L( SubStr( FileBytes( "nep.ntx" ), 5, 4 ) ) + 102 )   // the root's first child
   FWrite( h, L2Bin( 1024 * 500 ) )
   FClose( h )
   DbUseArea( .T., , "nep" )
   aLog := {}
   OrdListAdd( "nep" )
   DbGoTop()
   Say( "a child past the end of the file", { aLog, IndexOrd() } )
   aLog := {}
   DbReindex()
   Say( "  after REINDEX", { aLog, DbSeek( "00042" ), RecNo() } )
   DbCloseArea()
RETURN

// Check, with the file the error names.
STATIC PROCEDURE CheckFile( cWhat, bBlock )
   LOCAL bOld := ErrorBlock( {| e | Break( e ) } ), oErr
   BEGIN SEQUENCE
      Eval( bBlock )
      QQOut( cWhat + ": no error" + Chr( 10 ) )
   RECOVER USING oErr
      QQOut( cWhat + ": " + ErrLine( oErr ) + " file " + oErr:FileName + Chr( 10 ) )
   END SEQUENCE
   ErrorBlock( bOld )
RETURN

STATIC FUNCTION FileBytes( cName )
   LOCAL h := FOpen( cName ), n, cBuffer
   n := FSeek( h, 0, 2 )
   FSeek( h, 0 )
   cBuffer := Space( n )
   FRead( h, @cBuffer, n )
   FClose( h )
RETURN cBuffer

#include "dbshow.ch"
