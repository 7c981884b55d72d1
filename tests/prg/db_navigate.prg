// Moving in a table: the record number and the BOF / EOF flags after every kind of
// move, on an empty table, with deleted records hidden, and under a filter; DBEVAL's
// scopes; several areas, aliases and the area numbers.

PROCEDURE Main()
   LOCAL i, aSeen

   DbCreate( "dbn", { { "N", "N", 3, 0 }, { "NAME", "C", 8, 0 } } )
   DbUseArea( .T., , "dbn" )
   Moves( "empty table", { "open", "skip 1", "skip -1", "top", "bottom", "skip 0", "goto 1" } )
   FOR i := 1 TO 5
      DbAppend()
      FIELD->N := i
      FIELD->NAME := "rec" + LTrim( Str( i ) )
   NEXT
   Moves( "five records", { "top", "skip -1", "bottom", "skip 1", "skip -1", "goto 0", "goto 99", ;
                            "goto 3", "skip 0", "skip -10", "skip 10", "skip -1", "skip 2" } )

   DbGoTo( 1 ); DbDelete()
   DbGoTo( 5 ); DbDelete()
   DbGoTo( 3 ); DbDelete(); DbRecall()
   Say( "deleted 1 and 5, not 3", { Deleted(), ( DbGoTo( 5 ), Deleted() ) } )
   Set( 11, .T. )
   Moves( "SET DELETED ON", { "top", "skip -1", "bottom", "skip 1", "goto 1", "skip 1" } )
   Set( 11, .F. )

   DbSetFilter( {|| FIELD->N > 2 }, "N > 2" )
   Say( "DBFILTER", DbFilter() )
   Moves( "filter N > 2", { "top", "skip -1", "bottom", "skip 1", "skip -1", "skip -5" } )
   DbSetFilter( {|| .F. }, ".F." )
   Moves( "filter nothing passes", { "top", "skip -1", "skip 1", "bottom" } )
   DbClearFilter()
   Say( "DBFILTER cleared", DbFilter() )

   // DBEVAL scopes: block, for, while, next, record, rest.
   aSeen := {}
   DbEval( {|| AAdd( aSeen, FIELD->N ) } )
   Say( "all", aSeen )
   aSeen := {}
   DbEval( {|| AAdd( aSeen, FIELD->N ) }, {|| FIELD->N % 2 == 1 } )
   Say( "for odd", aSeen )
   DbGoTo( 2 )
   aSeen := {}
   DbEval( {|| AAdd( aSeen, FIELD->N ) }, , {|| FIELD->N < 4 } )
   Say( "while < 4 from 2", aSeen )
   DbGoTo( 2 )
   aSeen := {}
   DbEval( {|| AAdd( aSeen, FIELD->N ) }, , , 2 )
   Say( "next 2 from 2", aSeen )
   aSeen := {}
   DbEval( {|| AAdd( aSeen, FIELD->N ) }, , , , 4 )
   Say( "record 4", aSeen )
   DbGoTo( 3 )
   aSeen := {}
   DbEval( {|| AAdd( aSeen, FIELD->N ) }, , , , , .T. )
   Say( "rest from 3", aSeen )
   Check( "DBEVAL without a block", {|| DbEval() } )
   Check( "DBEVAL with a text for", {|| DbEval( {|| NIL }, "x" ) } )
   Check( "DBGOTO without an argument", {|| DbGoTo() } )
   Check( "DBGOTO with a text", {|| DbGoTo( "x" ) } )

   // Areas: numbers, letters, aliases (the table opened shared in each).
   Check( "a second open of an exclusive table", {|| DbUseArea( .T., , "dbn", "SECOND", .T. ), NetErr() } )
   DbSelectArea( 1 )
   DbUseArea( .F., , "dbn", , .T. )
   DbUseArea( .T., , "dbn", "SECOND", .T. )
   Say( "second area", { Select(), Alias(), Alias( 1 ), Select( "dbn" ), Select( "second" ) } )
   DbSelectArea( 4 )
   DbUseArea( .F., , "dbn", "FOURTH", .T. )
   DbSelectArea( 0 )
   Say( "first free with 1, 2 and 4 open", Select() )
   Say( "SELECT of letters and texts", { Select( "b" ), Select( "K" ), Select( "L" ), Select( "" ), Select( "nosuch" ) } )
   Say( "USED in a free area", Used() )
   Say( "aliased fields", { SECOND->N, DBN->NAME, FOURTH->( RecNo() ) } )
   SECOND->( DbSkip( 2 ) )
   Say( "aliased move", { SECOND->( RecNo() ), DBN->( RecNo() ), Select() } )
   Say( "FIELDGET, out of range", { SECOND->( FieldGet( 2 ) ), SECOND->( FieldGet( 9 ) ) } )
   Check( "alias that names no area", {|| NOSUCH->N } )
   Check( "field the area lacks", {|| SECOND->NOFIELD } )
   DbCloseAll()
   Say( "after DBCLOSEALL", { Select(), Used(), Alias( 2 ) } )
RETURN

STATIC PROCEDURE Moves( cTitle, aMoves )
   LOCAL i, cMove, cLine := cTitle + ":"
   FOR i := 1 TO Len( aMoves )
      cMove := aMoves[ i ]
      DO CASE
      CASE cMove == "open"
      CASE cMove == "top"
         DbGoTop()
      CASE cMove == "bottom"
         DbGoBottom()
      CASE Left( cMove, 4 ) == "skip"
         DbSkip( Val( SubStr( cMove, 6 ) ) )
      CASE Left( cMove, 4 ) == "goto"
         DbGoTo( Val( SubStr( cMove, 6 ) ) )
      ENDCASE
      cLine += " [" + cMove + "] " + Pos()
   NEXT
   QQOut( cLine + Chr( 10 ) )
RETURN

#include "dbshow.ch"
