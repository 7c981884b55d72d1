// The driver registry and the default driver; DBUSEAREA's checks of its arguments;
// dropping and finding tables; FIELDBLOCK and FIELDWBLOCK; SORT into a new table.

PROCEDURE Main()
   LOCAL b, bW, i, aNames

   Say( "RDDLIST", RddList() )
   Say( "RDDLIST of kind 2", RddList( 2 ) )
   RddRegister( "dbf", 1 )
   Say( "registering DBF again changes nothing", RddList( 1 ) )
   Say( "__RDDSETDEFAULT answers the old default and takes any name", { __RddSetDefault( "nosuch" ), __RddSetDefault( "dbf" ) } )
   Check( "RDDSETDEFAULT of an unknown driver", {|| RddSetDefault( "NOSUCH" ) } )
   Check( "DBSETDRIVER of an unknown driver", {|| DbSetDriver( "NOSUCH" ) } )
   Say( "default kept", { RddSetDefault(), DbSetDriver( "sdf" ), DbSetDriver( "DBF" ) } )
   Say( "DBTABLEEXT without an area", DbTableExt() )

   DbCreate( "dbr", { { "NAME", "C", 6, 0 }, { "N", "N", 3, 0 } } )
   Check( "DBUSEAREA empty name", {|| DbUseArea( .T., , "" ) } )
   Check( "DBUSEAREA name not text", {|| DbUseArea( .T., , 5 ) } )
   Check( "DBUSEAREA alias B", {|| DbUseArea( .T., , "dbr", "B" ) } )
   Check( "DBUSEAREA alias b", {|| DbUseArea( .T., , "dbr", "b" ) } )
   Check( "DBUSEAREA alias 1X", {|| DbUseArea( .T., , "dbr", "1X" ) } )
   Check( "DBUSEAREA alias L", {|| DbUseArea( .T., , "dbr", "L" ), Alias() } )
   DbCloseArea()
   Check( "DBUSEAREA alias N", {|| DbUseArea( .T., , "dbr", "N" ), Alias() } )
   Check( "DBUSEAREA alias in use", {|| DbUseArea( .T., , "dbr", "N", .T. ) } )
   DbCloseAll()
   Check( "DBUSEAREA unknown driver", {|| DbUseArea( .T., "NOSUCH", "dbr" ) } )
   Check( "DBUSEAREA missing file", {|| DbUseArea( .T., , "dbr_none" ) } )
   Check( "DBUSEAREA with the extension and in other case", {|| DbUseArea( .T., "dbf", "DBR.DBF" ), Alias() } )
   Say( "RDDNAME, DBTABLEEXT", { RddName(), DbTableExt() } )

   // FIELDBLOCK and FIELDWBLOCK.
   DbAppend()
   FIELD->NAME := "first"
   b := FieldBlock( "name" )
   Say( "FIELDBLOCK reads", Eval( b ) )
   Eval( b, "second" )
   Say( "FIELDBLOCK assigns", FIELD->NAME )
   Say( "FIELDBLOCK of a missing field, of a number", { FieldBlock( "nosuch" ), FieldBlock( 5 ) } )
   Say( "FIELDBLOCK of an expression is no field", FieldBlock( "name + name" ) )
   bW := FieldWBlock( "n", Select() )
   DbCreate( "dbr_other", { { "N", "N", 3, 0 } } )
   DbUseArea( .T., , "dbr_other", "OTHER" )
   Say( "FIELDWBLOCK works from another area", { Eval( bW, 12 ), Select(), Alias() } )
   DbCloseArea()
   DbSelectArea( "DBR" )
   Say( "FIELDWBLOCK assigned in its area", { DBR->N, FieldWBlock( "n", 9 ), FieldWBlock( "n" ) } )

   // SORT TO a new table (the names carry /A /D /C).
   aNames := { "pear", "Apple", "fig", "apple", "Date", "kiwi" }
   FOR i := 1 TO Len( aNames )
      DbAppend()
      FIELD->NAME := aNames[ i ]
      FIELD->N := i % 3 - 1
   NEXT
   __DbSort( "dbr_s1", { "NAME" } )
   Say( "SORT ON NAME", RowsOf( "dbr_s1" ) )
   __DbSort( "dbr_s2", { "NAME/C" } )
   Say( "SORT ON NAME/C", RowsOf( "dbr_s2" ) )
   __DbSort( "dbr_s3", { "N/D", "NAME/AC" }, {|| FIELD->N != 9 } )
   Say( "SORT ON N/D, NAME/AC", RowsOf( "dbr_s3" ) )
   DbGoTo( 2 )
   __DbSort( "dbr_s4", { "N" }, , , 3 )
   Say( "SORT ON N NEXT 3 from record 2", RowsOf( "dbr_s4" ) )
   DbCloseAll()

   Say( "DBEXISTS", { DbExists( "dbr" ), DbExists( "dbr_s1.dbf" ), DbExists( "dbr_none" ) } )
   DbUseArea( .T., , "dbr" )
   Say( "DBDROP of an open table", DbDrop( "dbr" ) )
   DbCloseArea()
   Say( "DBDROP", { DbDrop( "dbr" ), File( "dbr.dbf" ), DbDrop( "dbr" ) } )
   Check( "DBDROP unknown driver", {|| DbDrop( "dbr_s1", "NOSUCH" ) } )
RETURN

STATIC FUNCTION RowsOf( cFile )
   LOCAL cOut := "", nArea := Select()
   DbUseArea( .T., , cFile )
   DO WHILE ! Eof()
      cOut += IIf( Empty( cOut ), "", " " ) + RTrim( FIELD->NAME ) + LTrim( Str( FIELD->N ) )
      DbSkip()
   ENDDO
   DbCloseArea()
   DbSelectArea( nArea )
RETURN cOut

#include "dbshow.ch"
