// LOCATE and CONTINUE through __DBLOCATE and DBCONTINUE: the scopes, the found flag, a
// condition that is a value rather than a block; relations between areas: a child
// follows its parent's record number, lazily, and goes with a closed child.

PROCEDURE Main()
   LOCAL i

   DbCreate( "dbk", { { "N", "N", 3, 0 }, { "CITY", "C", 6, 0 } } )
   DbUseArea( .T., , "dbk" )
   FOR i := 1 TO 8
      DbAppend()
      FIELD->N := i
      FIELD->CITY := IIf( i % 3 == 0, "Rome", "Oslo" )
   NEXT
   __DbLocate( {|| FIELD->CITY = "Rome" } )
   Say( "locate Rome", Pos() )
   DbContinue()
   Say( "continue", Pos() )
   DbContinue()
   Say( "continue past the last", Pos() )
   DbContinue()
   Say( "continue at the end", Pos() )
   DbGoTo( 4 )
   __DbLocate( {|| FIELD->CITY = "Rome" }, , 2 )
   Say( "next 2 from 4 (4, 5)", Pos() )
   DbGoTo( 4 )
   __DbLocate( {|| FIELD->CITY = "Rome" }, , 3 )
   Say( "next 3 from 4", Pos() )
   DbGoTo( 4 )
   __DbLocate( {|| FIELD->CITY = "Rome" }, {|| FIELD->N < 6 } )
   Say( "while N < 6 from 4 (a while starts where the area stands)", Pos() )
   DbContinue()
   Say( "continue keeps the while", Pos() )
   DbGoTo( 7 )
   __DbLocate( {|| FIELD->CITY = "Rome" }, , , , .T. )
   Say( "rest from 7", Pos() )
   __DbLocate( {|| FIELD->CITY = "Rome" }, , , 6 )
   Say( "record 6", Pos() )
   __DbLocate( {|| FIELD->CITY = "Rome" }, , , 5 )
   Say( "record 5", Pos() )
   __DbLocate( .T. )
   Say( "a logical condition", Pos() )
   __DbLocate()
   Say( "no condition", Pos() )
   DbCloseArea()
   Check( "__DBLOCATE no area", {|| __DbLocate() } )
   Check( "DBCONTINUE no area", {|| DbContinue() } )

   // Relations: ORDERS follows CUSTS by record number (CUSTS has no order to seek in).
   DbCreate( "dbk_cust", { { "NAME", "C", 5, 0 } } )
   DbCreate( "dbk_ord", { { "CUST", "N", 3, 0 }, { "ITEM", "C", 5, 0 } } )
   DbUseArea( .T., , "dbk_cust", "CUSTS" )
   FOR i := 1 TO 3
      DbAppend()
      FIELD->NAME := "cust" + LTrim( Str( i ) )
   NEXT
   DbUseArea( .T., , "dbk_ord", "ORDERS" )
   FOR i := 1 TO 4
      DbAppend()
      FIELD->CUST := 4 - i
      FIELD->ITEM := "item" + LTrim( Str( i ) )
   NEXT
   DbSetRelation( "CUSTS", {|| ORDERS->CUST }, "ORDERS->CUST" )
   Say( "DBRELATION, DBRSELECT", { DbRelation( 1 ), DbRSelect( 1 ), DbRelation( 2 ), DbRSelect( 2 ) } )
   DbGoTop()
   DO WHILE ! Eof()
      QQOut( "  " + ORDERS->ITEM + " -> " + CUSTS->NAME + " (" + LTrim( Str( CUSTS->( RecNo() ) ) ) + ")" + Chr( 10 ) )
      DbSkip()
   ENDDO
   Say( "child at the parent's end", { Pos(), CUSTS->( RecNo() ), CUSTS->( Eof() ) } )
   // The child follows lazily: the key is evaluated when the child is next used, once.
   DbClearRelation()
   DbSetRelation( "CUSTS", {|| Counted( ORDERS->CUST ) }, "Counted( CUST )" )
   Counted( NIL )
   DbGoTop()
   DbSkip()
   DbSkip()
   Say( "parent moved three times: keys evaluated", Counted( NIL ) )
   Say( "child used twice", { CUSTS->NAME, CUSTS->( RecNo() ), Counted( NIL ) } )
   DbClearRelation()
   DbSetRelation( "CUSTS", {|| ORDERS->CUST }, "ORDERS->CUST" )
   Check( "relation into a missing alias", {|| DbSetRelation( "NOSUCH", {|| 1 } ) } )
   Check( "relation into area 9", {|| DbSetRelation( 9, {|| 1 } ) } )
   Check( "relation with one argument", {|| DbSetRelation( "CUSTS" ) } )
   Check( "relation with a bad fourth argument", {|| DbSetRelation( "CUSTS", {|| 1 }, "1", 5 ) } )
   Check( "relation back into the parent", {|| CUSTS->( DbSetRelation( "ORDERS", {|| 1 }, "1" ) ) } )
   DbSelectArea( "ORDERS" )  // the error left the area of the failed expression current
   Check( "relation into itself", {|| DbSetRelation( "ORDERS", {|| 1 }, "1" ) } )
   // Closing the child drops the relation: the parent moves on without it.
   CUSTS->( DbCloseArea() )
   DbGoTop()
   Say( "after the child closed", { DbRelation( 1 ), DbRSelect( 1 ), Pos() } )
   DbClearRelation()
   DbCloseAll()
RETURN

// Counted( x ) counts its calls and answers x; Counted( NIL ) answers the count since
// the last Counted( NIL ) and starts again.
STATIC FUNCTION Counted( x )
   STATIC s_nCalls := 0
   LOCAL n
   IF x == NIL
      n := s_nCalls
      s_nCalls := 0
      RETURN n
   ENDIF
   s_nCalls++
RETURN x

#include "dbshow.ch"
