// The errors the Parts name that the other tests do not reach, read through the error
// object: subsystem, codes, operation, file name and what the handler may answer.

PROCEDURE Main()

   DbCreate( "dbe", { { "N", "N", 3, 0 } } )
   DbUseArea( .T., "DBF", "dbe" )
   Check( "DBRECORDINFO", {|| DbRecordInfo( 1 ) } )
   Check( "DBRECORDINFO no code", {|| DbRecordInfo( "x" ) } )
   Check( "DBINFO no code", {|| DbInfo( "x" ) } )
   Check( "DBFIELDINFO field 0", {|| DbFieldInfo( 1, 0 ) } )
   Check( "DBFIELDINFO no code", {|| DbFieldInfo( "x", 1 ) } )
   Check( "DBFILEGET", {|| DbFileGet( 1, "x.txt", 0 ) } )
   Check( "DBFILEGET bad field", {|| DbFileGet( 9, "x.txt", 0 ) } )
   Check( "DBFILEPUT", {|| DbFilePut( 1, "x.txt" ) } )
   Check( "FIELDNAME 0", {|| FieldName( 0 ) } )
   Check( "FIELDNAME count + 1", {|| FieldName( 2 ) } )
   Check( "order information of a driver without orders", {|| DbOrderInfo( 1 ) } )
   Say( "DBINFO of a code the driver does not know", DbInfo( 99 ) )
   DbCloseArea()

   // What the handler sees and may answer: it takes the default where that is allowed
   // and breaks out otherwise.
   Seen( "create in a missing folder", {|| DbCreate( "no_such_folder/dbe", { { "N", "N", 3, 0 } } ) } )
   Seen( "open of a missing table", {|| DbUseArea( .T., , "dbe_missing" ), NetErr() } )
   Seen( "append from a missing table", {|| DbUseArea( .T., , "dbe" ), __DbApp( "dbe_missing" ), DbCloseArea() } )
RETURN

// Runs the block with a handler that records every error it gets; prints them.
STATIC PROCEDURE Seen( cWhat, bBlock )
   LOCAL aSeen := {}, bOld, xResult := "broke out"
   bOld := ErrorBlock( {| e | AAdd( aSeen, ErrLine( e ) + " file '" + e:FileName + "' retry " + ;
                                   Show( e:CanRetry ) + " default " + Show( e:CanDefault ) ), ;
                              IIf( e:CanDefault, .F., Break( e ) ) } )
   BEGIN SEQUENCE
      xResult := Show( Eval( bBlock ) )
   END SEQUENCE
   ErrorBlock( bOld )
   QQOut( cWhat + ": " + xResult + Chr( 10 ) )
   AEval( aSeen, {| c | QQOut( "  " + c + Chr( 10 ) ) } )
RETURN

#include "dbshow.ch"
