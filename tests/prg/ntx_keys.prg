// Index orders on character, numeric, date and logical keys and on expressions: the
// order of the records, what the order functions report, and seeks (FOUND, soft seek,
// seek of the last equal key) on each kind of key.

PROCEDURE Main()
   LOCAL aRows := { { "delta", -1, "20270105", .F. }, { "Alpha", 12.5, "20261231", .T. }, ;
                    { "echo", -12, "        ", .F. }, { "charlie", 0, "20270105", .T. }, ;
                    { "bravo", 999.9, "20270101", .T. }, { "alpha", -0.3, "20270101", .F. } }
   LOCAL aOrders, i

   DbCreate( "nk", { { "NAME", "C", 10, 0 }, { "AMT", "N", 6, 1 }, { "DAY", "D", 8, 0 }, { "OK", "L", 1, 0 } } )
   DbUseArea( .T., , "nk" )
   FOR i := 1 TO Len( aRows )
      DbAppend()
      FIELD->NAME := aRows[ i, 1 ]
      FIELD->AMT := aRows[ i, 2 ]
      FIELD->DAY := SToD( aRows[ i, 3 ] )
      FIELD->OK := aRows[ i, 4 ]
   NEXT

   // key text, file, what each seek looks for
   aOrders := { { "NAME", "nk_name", { "alpha", "Alpha", "ch", "c", "zulu", "" } }, ;
                { "AMT", "nk_amt", { -12, -1, 0, 999.9, 5, -100 } }, ;
                { "DAY", "nk_day", { SToD( "20270101" ), SToD( "" ), SToD( "20300101" ) } }, ;
                { "OK", "nk_ok", { .T., .F. } }, ;
                { "Upper( NAME )", "nk_upper", { "ALPHA", "alpha" } }, ;
                { "DToS( DAY ) + NAME", "nk_daynam", { "20270105", "20270105delta", "2027" } }, ;
                { "Str( AMT, 8, 2 )", "nk_str", { Str( 12.5, 8, 2 ), "   -" } } }
   FOR i := 1 TO Len( aOrders )
      Build( aOrders[ i, 1 ], aOrders[ i, 2 ], aOrders[ i, 3 ] )
   NEXT

   // Seek of the last of equal keys, and soft seeks, on the date order.
   OrdListClear()
   OrdListAdd( "nk_day" )
   Say( "orders open", { IndexOrd(), OrdName( 1 ), OrdKey() } )
   Say( "seek first 20270105", { DbSeek( SToD( "20270105" ) ), Pos() } )
   Say( "seek last 20270105", { DbSeek( SToD( "20270105" ), .F., .T. ), Pos() } )
   Say( "seek last 20270101", { DbSeek( SToD( "20270101" ), , .T. ), Pos() } )
   Say( "seek last missing", { DbSeek( SToD( "20270102" ), .F., .T. ), Pos() } )
   Say( "soft seek between", { DbSeek( SToD( "20270102" ), .T. ), Pos() } )
   Say( "soft seek past all", { DbSeek( SToD( "20991231" ), .T. ), Pos() } )
   Set( 9, .T. )
   Say( "SET SOFTSEEK ON", { DbSeek( SToD( "20270102" ) ), Pos() } )
   Say( "SET SOFTSEEK ON, asked hard", { DbSeek( SToD( "20270102" ), .F. ), Pos() } )
   Set( 9, .F. )
   // Backwards under a filter: the order's records that pass, in reverse.
   DbSetFilter( {|| Year( FIELD->DAY ) == 2027 }, "Year( DAY ) == 2027" )
   DbGoBottom()
   aOrders := {}
   DO WHILE ! Bof()
      AAdd( aOrders, RecNo() )
      DbSkip( -1 )
   ENDDO
   Say( "filtered, bottom up", { aOrders, Pos() } )
   DbClearFilter()
   DbCloseArea()

   // An empty table: one empty page; a seek of "" finds nothing.
   DbCreate( "nk0", { { "NAME", "C", 10, 0 } } )
   DbUseArea( .T., , "nk0" )
   OrdCreate( "nk0", , "NAME" )
   Say( "empty: top", ( DbGoTop(), Pos() ) )
   Say( "empty: skip -1", ( DbSkip( -1 ), Pos() ) )
   Say( "empty: seek empty text", { DbSeek( "" ), Pos() } )
   Say( "empty: soft seek", { DbSeek( "a", .T. ), Pos() } )
   DbAppend()
   FIELD->NAME := "only"
   Say( "empty: after an append", { DbSeek( "only" ), Pos(), ( DbGoTop(), Pos() ), ( DbSkip(), Pos() ) } )
   DbCloseArea()
RETURN

// Creates the order, lists the records in key order both ways, and seeks each value.
STATIC PROCEDURE Build( cKey, cFile, aSeeks )
   LOCAL aUp := {}, aDown := {}, i
   OrdCreate( cFile, , cKey, &( "{|| " + cKey + " }" ) )
   Say( cKey + ": key, name, bag, number", { OrdKey(), OrdName(), OrdBagName(), IndexOrd(), OrdNumber( Upper( cFile ) ) } )
   DbGoTop()
   DO WHILE ! Eof()
      AAdd( aUp, RecNo() )
      DbSkip()
   ENDDO
   DbGoBottom()
   DO WHILE ! Bof()
      AAdd( aDown, RecNo() )
      DbSkip( -1 )
   ENDDO
   Say( "  up", aUp )
   Say( "  down", aDown )
   FOR i := 1 TO Len( aSeeks )
      Say( "  seek " + Show( aSeeks[ i ] ), { DbSeek( aSeeks[ i ] ), Pos() } )
   NEXT
RETURN

#include "dbshow.ch"
