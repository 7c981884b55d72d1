// The headers programs include by name, each used as programs use it.
#include "inkey.ch"
#include "common.ch"
#include "set.ch"
#include "error.ch"
#include "fileio.ch"
#include "box.ch"
#include "dbstruct.ch"
#include "directry.ch"

PROCEDURE Main( xArg )
   LOCAL nH, aDir, bOld, nAnswer, aStruct

   // inkey.ch
   ? "keys:", K_ESC, K_ENTER, K_UP, K_DOWN, K_F1, K_F2, K_F10, K_F12, K_ALT_A, K_CTRL_PGDN, K_SH_TAB
   // common.ch
   DEFAULT xArg TO "default", nAnswer TO 99
   ? "default:", xArg, nAnswer
   ? "tests:", ISNIL( NIL ), ISNIL( 1 ), ISARRAY( {} ), ISBLOCK( {|| 1 } ), ISCHARACTER( "" ), ;
     ISDATE( Date() ), ISLOGICAL( TRUE ), ISNUMBER( 1 ), ISNUM( 2 )
   UPDATE nAnswer IF nAnswer > 50 TO 42
   ? "update:", nAnswer, YES, NO, FALSE
   // set.ch
   Set( _SET_DATEFORMAT, "yyyy-mm-dd" )
   ? "set:", Set( _SET_DATEFORMAT ), Set( _SET_EPOCH ), Set( _SET_EXACT ), _SET_COUNT
   // error.ch
   bOld := ErrorBlock( {| e | IIf( e:GenCode == EG_ZERODIV, -1, 0 ) } )
   ? "error:", 1 / 0, EG_ARG, EG_NOFUNC, EG_OPEN, ES_ERROR
   ErrorBlock( bOld )
   // fileio.ch
   nH := FCreate( "io.txt", FC_NORMAL )
   FWrite( nH, "0123456789" )
   FClose( nH )
   nH := FOpen( "io.txt", FO_READWRITE + FO_SHARED )
   ? "fileio:", FSeek( nH, 0, FS_END ), FSeek( nH, 3, FS_SET ), FReadStr( nH, 2 ), FSeek( nH, 1, FS_RELATIVE )
   FClose( nH )
   ? "open fails:", FOpen( "none.txt", FO_READ ) == F_ERROR
   // directry.ch
   aDir := Directory( "io.txt" )
   ? "directory:", aDir[ 1 ][ F_NAME ], aDir[ 1 ][ F_SIZE ], Len( aDir[ 1 ] ) == F_LEN
   FErase( "io.txt" )
   // box.ch
   ? "box:", Len( B_SINGLE ), Asc( B_SINGLE ), Asc( SubStr( B_DOUBLE, 2 ) ), Len( B_SINGLE_DOUBLE ), ;
     Asc( Right( B_DOUBLE_SINGLE, 1 ) )
   // dbstruct.ch
   aStruct := { { "NAME", "C", 20, 0 }, { "PRICE", "N", 10, 2 } }
   ? "dbstruct:", aStruct[ 2 ][ DBS_NAME ], aStruct[ 2 ][ DBS_TYPE ], aStruct[ 2 ][ DBS_LEN ], aStruct[ 2 ][ DBS_DEC ]
   ?
RETURN
