// Keeping orders current: records appended and keys replaced while several orders are
// open (each order stays current, the controlling one or not, and with no controlling
// order at all), switching between orders, unique and descending orders, FOR
// conditions, REINDEX, and the orders after the table is closed and opened again.

PROCEDURE Main()
   LOCAL i, aNames := { "kilo", "alpha", "mike", "echo", "golf" }

   DbCreate( "nm", { { "NAME", "C", 8, 0 }, { "N", "N", 4, 0 } } )
   DbUseArea( .T., , "nm", , .F. )
   FOR i := 1 TO Len( aNames )
      DbAppend()
      FIELD->NAME := aNames[ i ]
      FIELD->N := i * 10
   NEXT
   OrdCreate( "nm_name", , "NAME" )
   OrdCreate( "nm_n", , "N" )
   OrdListClear()
   OrdListAdd( "nm_name" )
   OrdListAdd( "nm_n" )
   Say( "two orders, the first has the focus", { IndexOrd(), OrdName(), OrdName( 2 ), OrdKey( 2 ) } )
   Lists( "built" )

   // Appends while both orders are open, with the focus on each and on none.
   Append( "india", 5 )
   OrdSetFocus( 2 )
   Append( "bravo", 55 )
   Say( "ORDSETFOCUS(0) answers the tag it leaves", OrdSetFocus( 0 ) )
   Append( "zulu", 1 )
   Say( "no focus: natural order", { IndexOrd(), ( DbGoTop(), RecNo() ), ( DbGoBottom(), RecNo() ) } )
   Lists( "after appends" )

   // Keys replaced: in the controlling order, in the other, and with no focus.
   OrdSetFocus( "NM_NAME" )
   DbSeek( "mike" )
   FIELD->NAME := "alpha2"
   DbSkip()
   Say( "skip after the key moved", { RecNo(), FIELD->NAME } )
   DbSeek( "golf" )
   FIELD->N := 2
   DbSkip( -1 )
   Say( "skip back after the other key changed", { RecNo(), FIELD->NAME } )
   OrdSetFocus( 0 )
   DbGoTo( 1 )
   FIELD->NAME := "yankee"
   FIELD->N := 999
   DbGoTo( 2 )
   FIELD->N := FIELD->N  // the same key: nothing changes
   DbCommit()
   Lists( "after replaces" )

   // The orders as written, opened again.
   DbCloseArea()
   DbUseArea( .T., , "nm" )
   DbSetIndex( "nm_n" )
   DbSetIndex( "nm_name" )
   Say( "opened again: the first index added has the focus", { IndexOrd(), OrdName() } )
   Lists( "reopened" )
   Say( "ORDLISTADD keeps a focus that is set", ( OrdSetFocus( 2 ), OrdListAdd( "nm_n" ), IndexOrd() ) )
   OrdListClear()

   // A deleted record stays in the orders; SET DELETED hides it from moves and seeks.
   OrdListAdd( "nm_name" )
   DbSeek( "echo" )
   DbDelete()
   Set( 11, .T. )
   Say( "SET DELETED: seek of a deleted record's key", { DbSeek( "echo" ), Pos() } )
   Say( "SET DELETED: soft seek passes it", { DbSeek( "echo", .T. ), Pos(), FIELD->NAME } )
   Say( "SET DELETED: the order skips it", Names() )
   Set( 11, .F. )
   DbSetFilter( {|| FIELD->N > 40 }, "N > 40" )
   Say( "filter: the order skips what it hides", Names() )
   Say( "filter: a seek of a hidden key", { DbSeek( "alpha" ), Pos() } )
   DbClearFilter()

   // REINDEX rebuilds every order from the table.
   OrdListAdd( "nm_n" )
   DbReindex()
   Lists( "after REINDEX" )
   DbCloseArea()

   Unique()
   Descending()
   ForCondition()
RETURN

STATIC PROCEDURE Append( cName, n )
   DbAppend()
   FIELD->NAME := cName
   FIELD->N := n
RETURN

// The records in the order of every open order, and the FOR/ key texts.
STATIC PROCEDURE Lists( cWhen )
   LOCAL nFocus := IndexOrd(), i
   FOR i := 1 TO 2
      IF Empty( OrdName( i ) )
         LOOP
      ENDIF
      OrdSetFocus( i )
      Say( cWhen + ", " + OrdName(), Names() )
   NEXT
   OrdSetFocus( nFocus )
RETURN

STATIC FUNCTION Names()
   LOCAL aOut := {}
   DbGoTop()
   DO WHILE ! Eof()
      AAdd( aOut, RTrim( FIELD->NAME ) + "/" + LTrim( Str( FIELD->N ) ) )
      DbSkip()
   ENDDO
RETURN aOut

// A unique order keeps the first record of each key, at the build and afterwards.
STATIC PROCEDURE Unique()
   LOCAL i
   DbCreate( "nu", { { "K", "C", 3, 0 } } )
   DbUseArea( .T., , "nu" )
   FOR i := 1 TO 6
      DbAppend()
      FIELD->K := { "b", "a", "b", "c", "a", "b" }[ i ]
   NEXT
   OrdCreate( "nu_k", , "K", , .T. )
   Say( "unique build", Keys() )
   DbAppend()
   FIELD->K := "a"
   DbAppend()
   FIELD->K := "d"
   Say( "unique after appends", Keys() )
   Set( 10, .T. )
   OrdCreate( "nu_k2", , "K" )
   Say( "SET UNIQUE ON makes it unique", Keys() )
   Set( 10, .F. )
   DbCloseArea()
RETURN

STATIC FUNCTION Keys()
   LOCAL aOut := {}
   DbGoTop()
   DO WHILE ! Eof()
      AAdd( aOut, RTrim( FIELD->K ) + LTrim( Str( RecNo() ) ) )
      DbSkip()
   ENDDO
RETURN aOut

// A descending order: top is the greatest key; seeks, soft seeks and skips run
// downwards; it stays descending when opened again.
STATIC PROCEDURE Descending()
   LOCAL i
   DbCreate( "nd", { { "K", "C", 3, 0 } } )
   DbUseArea( .T., , "nd" )
   FOR i := 1 TO 5
      DbAppend()
      FIELD->K := { "b", "d", "a", "e", "c" }[ i ]
   NEXT
   OrdCondSet( , , , , , , , , , , .T. )
   OrdCreate( "nd_k", , "K" )
   Say( "descending", Keys() )
   Say( "descending seek c", { DbSeek( "c" ), Pos() } )
   Say( "descending soft seek bb", { DbSeek( "bb", .T. ), Pos(), FIELD->K } )
   DbAppend()
   FIELD->K := "cc"
   DbCloseArea()
   DbUseArea( .T., , "nd" )
   DbSetIndex( "nd_k" )
   Say( "descending, opened again", Keys() )
   DbCloseArea()
RETURN

// A FOR condition keeps only the records that pass it, also as they change.
STATIC PROCEDURE ForCondition()
   LOCAL i
   DbCreate( "nf", { { "K", "C", 3, 0 }, { "N", "N", 3, 0 } } )
   DbUseArea( .T., , "nf" )
   FOR i := 1 TO 6
      DbAppend()
      FIELD->K := Chr( 96 + i )
      FIELD->N := i
   NEXT
   OrdCondSet( "N % 2 == 0", {|| FIELD->N % 2 == 0 } )
   OrdCreate( "nf_k", , "K" )
   Say( "FOR even", { Keys(), OrdFor() } )
   DbGoTo( 1 )
   FIELD->N := 8      // now passes
   DbGoTo( 2 )
   FIELD->N := 9      // now fails
   DbAppend()
   FIELD->K := "g"
   FIELD->N := 10
   Say( "FOR after changes", Keys() )
   DbCloseArea()
   DbUseArea( .T., , "nf" )
   DbSetIndex( "nf_k" )
   Say( "FOR, opened again", { Keys(), OrdFor() } )
   DbCloseArea()
RETURN

#include "dbshow.ch"
