// The bytes of small index files, against files built here from the layout: a
// character order of three keys, a numeric order with negative keys, the order of an
// empty table; and a change that leaves every key as it was leaves the file as it was.

PROCEDURE Main()
   LOCAL cBefore

   DbCreate( "nb", { { "NAME", "C", 10, 0 }, { "N", "N", 5, 0 }, { "NOTE", "C", 4, 0 } } )
   DbUseArea( .T., , "nb" )
   Add( "DELTA", 12 )
   Add( "ALPHA", -1 )
   Add( "CHARLIE", -12 )
   INDEX ON NAME TO nb_name
   INDEX ON N TO nb_n
   DbCloseArea()
   Say( "character order", FileBytes( "nb_name.ntx" ) == ;
        Header( 10, 0, "NAME" ) + Page( 10, { { 2, "ALPHA     " }, { 3, "CHARLIE   " }, { 1, "DELTA     " } } ) )
   Say( "numeric order", FileBytes( "nb_n.ntx" ) == ;
        Header( 5, 0, "N" ) + Page( 5, { { 3, ",,,+*" }, { 2, ",,,,+" }, { 1, "00012" } } ) )

   // Shared, so that the file can be read while it is open.
   DbUseArea( .T., , "nb", , .T. )
   DbSetIndex( "nb_name" )
   cBefore := FileBytes( "nb_name.ntx" )
   DbGoTo( 2 )
   DbRLock()
   FIELD->NOTE := "x"
   FIELD->NAME := "ALPHA"
   DbCommit()
   Say( "a change of no key leaves the file", { Len( cBefore ), FileBytes( "nb_name.ntx" ) == cBefore } )
   DbCloseArea()
   DbUseArea( .T., , "nb", , .F. )
   DbSetIndex( "nb_name" )
   __DbZap()
   DbCloseArea()
   Say( "zapped: one empty page", FileBytes( "nb_name.ntx" ) == Header( 10, 0, "NAME" ) + Page( 10, {} ) )

   DbCreate( "nbe", { { "D", "D", 8, 0 } } )
   DbUseArea( .T., , "nbe" )
   INDEX ON D TO nbe
   DbCloseArea()
   Say( "empty table", FileBytes( "nbe.ntx" ) == Header( 8, 0, "D" ) + Page( 8, {} ) )
RETURN

STATIC PROCEDURE Add( cName, n )
   DbAppend()
   FIELD->NAME := cName
   FIELD->N := n
RETURN

// Header: signature 15, 1, root 1024, no free page, item size, key length, decimals,
// keys per page and half of them, the expression, unique 0, then zeros to 1024.
STATIC FUNCTION Header( nKey, nDec, cExpr )
   LOCAL nMax := Int( 1018 / ( nKey + 10 ) ) - 1
RETURN I2Bin( 15 ) + I2Bin( 1 ) + L2Bin( 1024 ) + L2Bin( 0 ) + I2Bin( nKey + 8 ) + I2Bin( nKey ) + ;
   I2Bin( nDec ) + I2Bin( nMax ) + I2Bin( Int( nMax / 2 ) ) + PadR( cExpr, 250, Chr( 0 ) ) + ;
   Replicate( Chr( 0 ), 1024 - 272 )

// A page written by a build: n, the first 2 * max / 3 + 1 slot offsets (the others 0),
// the items {child 0, record, key padded with zero bytes}, zeros to 1024.
STATIC FUNCTION Page( nKey, aItems )
   LOCAL nMax := Int( 1018 / ( nKey + 10 ) ) - 1, nBuild := Int( 2 * nMax / 3 ), i, cPage
   cPage := I2Bin( Len( aItems ) )
   FOR i := 0 TO nMax
      cPage += I2Bin( IIf( i <= nBuild, 2 * nMax + 4 + i * ( nKey + 8 ), 0 ) )
   NEXT
   FOR i := 1 TO Len( aItems )
      cPage += L2Bin( 0 ) + L2Bin( aItems[ i, 1 ] ) + PadR( aItems[ i, 2 ], nKey, Chr( 0 ) )
   NEXT
RETURN PadR( cPage, 1024, Chr( 0 ) )

STATIC FUNCTION FileBytes( cName )
   LOCAL h := FOpen( cName ), n, cBuffer
   n := FSeek( h, 0, 2 )
   FSeek( h, 0 )
   cBuffer := Space( n )
   FRead( h, @cBuffer, n )
   FClose( h )
RETURN cBuffer

#include "dbshow.ch"
