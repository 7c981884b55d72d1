// The index commands: INDEX ON (UNIQUE, DESCENDING, FOR), REINDEX, SET INDEX (ADDITIVE),
// SET ORDER (number, TAG, none), SEEK (SOFTSEEK, LAST) and FIND.

PROCEDURE Main()
   LOCAL i, cFile := "nc_expr", cKey := "smith"

   DbCreate( "nc", { { "NAME", "C", 8, 0 }, { "N", "N", 3, 0 } } )
   DbUseArea( .T., , "nc" )
   FOR i := 1 TO 6
      DbAppend()
      FIELD->NAME := { "smith", "jones", "brown", "smith", "adams", "jones" }[ i ]
      FIELD->N := i
   NEXT

   INDEX ON NAME TO nc_name
   Say( "INDEX ON", { OrdKey(), OrdName(), Recs() } )
   INDEX ON Upper( NAME ) + Str( N, 3 ) TO ( cFile ) FOR N > 2
   Say( "INDEX ON ... FOR, file from an expression", { OrdKey(), OrdFor(), OrdBagName(), Recs() } )
   INDEX ON NAME TO nc_uniq UNIQUE
   Say( "INDEX ON ... UNIQUE", Recs() )
   INDEX ON N TO nc_desc DESCENDING
   Say( "INDEX ON ... DESCENDING (no FOR kept)", { Recs(), OrdFor() } )
   SET UNIQUE ON
   INDEX ON NAME TO nc_set
   Say( "SET UNIQUE ON, INDEX ON", Recs() )
   SET UNIQUE OFF

   SET INDEX TO nc_name, nc_desc
   Say( "SET INDEX TO two", { OrdName( 1 ), OrdName( 2 ), IndexOrd() } )
   SET INDEX TO nc_uniq ADDITIVE
   Say( "SET INDEX TO ... ADDITIVE", { OrdName( 3 ), IndexOrd() } )
   SET ORDER TO 2
   Say( "SET ORDER TO 2", { IndexOrd(), Recs() } )
   SET ORDER TO TAG nc_uniq
   Say( "SET ORDER TO TAG", { IndexOrd(), OrdName() } )
   SET ORDER TO
   Say( "SET ORDER TO", { IndexOrd(), Recs() } )
   DbSetOrder( "1" )
   Say( "DBSETORDER( '1' )", IndexOrd() )

   SEEK "smith"
   Say( "SEEK", Pos() )
   SEEK "smith" LAST
   Say( "SEEK ... LAST", Pos() )
   SEEK "c"
   Say( "SEEK missing", Pos() )
   SEEK "c" SOFTSEEK
   Say( "SEEK ... SOFTSEEK", { Pos(), FIELD->NAME } )
   FIND jones
   Say( "FIND", Pos() )
   FIND &cKey
   Say( "FIND &macro", Pos() )

   DbGoTo( 3 )
   FIELD->NAME := "zed"
   REINDEX
   Say( "REINDEX", Recs() )
   SET ORDER TO 2
   Say( "REINDEX, order 2", Recs() )
   SET INDEX TO
   Say( "SET INDEX TO", { IndexOrd(), OrdName( 1 ) } )
   CLOSE

   USE nc INDEX nc_name, nc_desc NEW
   Say( "USE ... INDEX", { IndexOrd(), OrdName( 1 ), OrdName( 2 ), Recs() } )
   CLOSE INDEXES
   Say( "CLOSE INDEXES", { IndexOrd(), OrdName( 1 ) } )
   CLOSE

   // A relation into an indexed child seeks the parent's key in the child's order.
   DbCreate( "ncp", { { "WHO", "C", 8, 0 } } )
   USE ncp NEW
   FOR i := 1 TO 3
      DbAppend()
      FIELD->WHO := { "jones", "nobody", "adams" }[ i ]
   NEXT
   USE nc INDEX nc_name ALIAS kid NEW
   SELECT ncp
   SET RELATION TO FIELD->WHO INTO kid
   GO TOP
   Say( "relation: child follows", { kid->( RecNo() ), kid->( Found() ), kid->N } )
   SKIP
   Say( "relation: no such key", { kid->( RecNo() ), kid->( Eof() ), kid->( Found() ) } )
   SKIP
   Say( "relation: third", { kid->( RecNo() ), kid->N } )
   // A change of the child, made from the parent, goes into the child's order when the
   // parent's move takes the child elsewhere (its key is computed in the child's area).
   kid->NAME := "zed2"
   GO TOP
   Say( "relation: child changed from the parent", { kid->( RecNo() ), kid->( DbSeek( "zed2" ) ), kid->( RecNo() ) } )
   CLOSE ALL

   // PACK rebuilds the orders for the records it keeps; ZAP empties them.
   DbCreate( "ncz", { { "K", "C", 4, 0 } } )
   USE ncz EXCLUSIVE
   FOR i := 1 TO 6
      APPEND BLANK
      REPLACE K WITH Str( 7 - i, 1 )
   NEXT
   INDEX ON K TO ncz_k
   GO 2
   DELETE
   GO 5
   DELETE
   PACK
   Say( "PACK", Recs() )
   SEEK "3"
   Say( "PACK, then SEEK", Pos() )
   ZAP
   Say( "ZAP", { Recs(), LastRec(), DbSeek( "3" ) } )
   APPEND BLANK
   REPLACE K WITH "9"
   Say( "after ZAP, an append", { DbSeek( "9" ), Pos() } )
   CLOSE

   // Index files follow SET DEFAULT (new and existing ones) and SET PATH (existing).
   MakeDir( "ncdir" )
   SET DEFAULT TO ncdir
   DbCreate( "ncd", { { "K", "C", 4, 0 } } )
   USE ncd
   APPEND BLANK
   REPLACE K WITH "b"
   APPEND BLANK
   REPLACE K WITH "a"
   INDEX ON K TO ncd_k
   CLOSE
   USE ncd INDEX ncd_k
   Say( "SET DEFAULT: USE ... INDEX finds it", { Recs(), OrdName() } )
   CLOSE
   SET DEFAULT TO
   Say( "SET DEFAULT: the index beside the table", { File( "ncdir/ncd_k.ntx" ), File( "ncd_k.ntx" ) } )
   SET PATH TO ncdir
   USE ncd INDEX ncd_k
   Say( "SET PATH: USE ... INDEX finds it", { Recs(), OrdName() } )
   CLOSE
   SET PATH TO
RETURN

STATIC FUNCTION Recs()
   LOCAL aOut := {}
   DbGoTop()
   DO WHILE ! Eof()
      AAdd( aOut, RecNo() )
      DbSkip()
   ENDDO
RETURN aOut

#include "dbshow.ch"
