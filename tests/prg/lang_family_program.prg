/*
 * A small program written the way programs of the family are written: commands, the
 * standard headers, DEFAULT ... TO, SET DATE BRITISH, STORE, TEXT ... ENDTEXT, PRIVATE
 * variables released with RELEASE, and a key handler set with SET KEY.
 */
#include "inkey.ch"
#include "common.ch"

#define VAT_RATE 0.2

MEMVAR cCompany

PROCEDURE Main()
   LOCAL aLines := {}, nTotal, nLine
   PRIVATE cCompany := "Corvina Supplies Ltd"

   SET DATE BRITISH
   SET CENTURY ON
   SET DECIMALS TO 2
   SET KEY K_F1 TO ShowHelp

   TEXT
==============================
   I N V O I C E
==============================
   ENDTEXT

   AddLine( aLines, "Paper, A4", 4, 3.5 )
   AddLine( aLines, "Ink cartridge", 1, 22 )
   AddLine( aLines, "Stapler" )

   STORE 0 TO nTotal, nLine
   ? PadR( cCompany, 30 ), DToC( SToD( "20240315" ) )
   ?
   FOR nLine := 1 TO Len( aLines )
      ? PadR( aLines[ nLine ][ 1 ], 16 ), Str( aLines[ nLine ][ 2 ], 3 ), Str( aLines[ nLine ][ 3 ], 8, 2 ), ;
        Str( aLines[ nLine ][ 2 ] * aLines[ nLine ][ 3 ], 9, 2 )
      nTotal += aLines[ nLine ][ 2 ] * aLines[ nLine ][ 3 ]
   NEXT
   ? Replicate( "-", 40 )
   ? PadR( "Net", 29 ), Str( nTotal, 10, 2 )
   ? PadR( "VAT", 29 ), Str( nTotal * VAT_RATE, 10, 2 )
   ? PadR( "Total", 29 ), Str( nTotal * ( 1 + VAT_RATE ), 10, 2 )

   IF ISBLOCK( SetKey( K_F1 ) )
      Eval( SetKey( K_F1 ), ProcName(), ProcLine(), "" )
   ENDIF
   RELEASE cCompany
   ? "company after RELEASE:", cCompany
   ?
RETURN

STATIC PROCEDURE AddLine( aLines, cItem, nQty, nPrice )
   DEFAULT nQty TO 1, nPrice TO 9.99
   AAdd( aLines, { cItem, nQty, nPrice } )
RETURN

PROCEDURE ShowHelp( cProc, nLine, cVar )
   ? "Help for", cProc
RETURN
