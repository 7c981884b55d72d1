// Changing tables: append, delete and recall, pack (with its progress block) and zap,
// commit; read-only and shared tables refusing what they must; the network-error flag.

PROCEDURE Main()
   LOCAL i, aTicks := {}, cNames

   DbCreate( "dbc", { { "N", "N", 4, 0 }, { "T", "M", 10, 0 } } )
   DbUseArea( .T., , "dbc" )
   FOR i := 1 TO 10
      DbAppend()
      FIELD->N := i
      FIELD->T := "memo " + LTrim( Str( i ) )
   NEXT
   Say( "appended", { RecCount(), LastRec(), Pos() } )
   DbEval( {|| DbDelete() }, {|| FIELD->N % 3 == 0 } )
   DbGoTo( 3 )
   Say( "record 3", Pos() )
   DbRecall()
   Say( "recalled", Pos() )
   DbDelete()
   __DbPack( {|| AAdd( aTicks, RecCount() ) }, 4 )
   Say( "pack: count, position, ticks every 4 of 10", { RecCount(), Pos(), aTicks } )
   cNames := ""
   DbEval( {|| cNames += LTrim( Str( FIELD->N ) ) + "=" + FIELD->T + " " } )
   Say( "left after pack", cNames )
   DbCommit()
   Say( "file size after pack", FileSize( "dbc.dbf" ) == Header() + 7 * RecSize() + 1 )
   __DbPack()
   Say( "pack again changes nothing", RecCount() )

   DbGoTo( 4 )
   __DbZap()
   Say( "zap: count, position", { RecCount(), Pos() } )
   Say( "zap: memo file back to its header", FileSize( "dbc.dbt" ) )
   DbAppend()
   FIELD->N := 42
   Say( "append after zap", { RecCount(), Pos(), FIELD->N } )
   DbCloseArea()
   Say( "file after close", FileSize( "dbc.dbf" ) == 34 + 2 * 32 + 15 + 1 )

   // Read-only.
   DbUseArea( .T., , "dbc", , .F., .T. )
   Check( "append read-only", {|| DbAppend(), NetErr() } )
   Check( "replace read-only", {|| FIELD->N := 1 } )
   Check( "delete read-only", {|| DbDelete() } )
   Check( "pack read-only", {|| __DbPack() } )
   DbCloseArea()

   // Shared: changes need a lock; pack and zap need the table alone.
   DbUseArea( .T., , "dbc", , .T. )
   Check( "replace without a lock", {|| FIELD->N := 1 } )
   Check( "delete without a lock", {|| DbDelete() } )
   Check( "pack shared", {|| __DbPack() } )
   Check( "zap shared", {|| __DbZap() } )
   Say( "RLOCK", RLock() )
   Check( "replace with the lock", {|| FIELD->N := 7, FIELD->N } )
   DbUnlock()
   Say( "FLOCK", FLock() )
   Check( "replace under the table lock", {|| FIELD->N := 8, FIELD->N } )
   DbAppend()
   Say( "append under the table lock", { RecCount(), DbRLockList() } )
   DbCloseArea()

   // No area.
   Check( "DBAPPEND no area", {|| DbAppend() } )
   Check( "DBDELETE no area", {|| DbDelete() } )
   Check( "__DBPACK no area", {|| __DbPack() } )
   Check( "__DBZAP no area", {|| __DbZap() } )
   Check( "DBCOMMIT no area", {|| DbCommit() } )
   Check( "DBGOTOP no area", {|| DbGoTop() } )
   Check( "DBSKIP no area", {|| DbSkip() } )
   Check( "RDDNAME no area", {|| RddName() } )
   Check( "DBINFO no area", {|| DbInfo( 1 ) } )
   Say( "no area: BOF EOF FOUND DELETED RECNO RECCOUNT FCOUNT FIELDNAME", ;
        { Bof(), Eof(), Found(), Deleted(), RecNo(), RecCount(), FCount(), FieldName( 1 ) } )
   Say( "NETERR set and read", { NetErr( .T. ), NetErr(), NetErr( .F. ) } )
RETURN

// The size of a file (read from the folder: the table is open exclusively).
STATIC FUNCTION FileSize( cName )
   LOCAL aFiles := Directory( cName )
RETURN IIf( Len( aFiles ) == 1, aFiles[ 1, 2 ], -1 )

#include "dbshow.ch"
