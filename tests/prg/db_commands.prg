// The database commands as programs write them, each followed by what it did.

PROCEDURE Main()
   LOCAL i, cOut, nArea, nCount, nSum, nDouble, nAvg

   DbCreate( "dbcmd", { { "NAME", "C", 8, 0 }, { "AMT", "N", 6, 1 }, { "PAID", "L", 1, 0 }, { "NOTE", "M", 10, 0 } } )
   DbCreate( "dbcmd2", { { "ID", "N", 3, 0 } } )
   USE dbcmd NEW ALIAS cmd
   Say( "USE ... NEW ALIAS", { Alias(), Select(), Used() } )
   FOR i := 1 TO 6
      APPEND BLANK
      REPLACE NAME WITH "r" + LTrim( Str( i ) ), AMT WITH i * 2.5, NOTE WITH Replicate( "n", i )
   NEXT
   Say( "APPEND BLANK, REPLACE", Rows() )
   REPLACE PAID WITH .T. FOR AMT > 10
   REPLACE ALL AMT WITH AMT + 1
   Say( "REPLACE FOR, REPLACE ALL", Rows() )
   GO 2
   REPLACE NEXT 2 NAME WITH Upper( NAME )
   Say( "GO 2, REPLACE NEXT 2", Rows() )
   GO TOP
   SKIP 2
   Say( "GO TOP, SKIP 2", RecNo() )
   SKIP -1
   Say( "SKIP -1", RecNo() )
   GO BOTTOM
   SKIP
   Say( "GO BOTTOM, SKIP", { RecNo(), Eof() } )
   GOTO 3
   DELETE
   DELETE FOR AMT > 14
   Say( "DELETE, DELETE FOR", Rows() )
   RECALL RECORD 3
   Say( "RECALL RECORD 3", Rows() )
   SET DELETED ON
   GO TOP
   Say( "SET DELETED ON, GO TOP", RecNo() )
   SET DELETED OFF
   LOCATE FOR AMT > 5
   Say( "LOCATE FOR AMT > 5", { RecNo(), Found() } )
   CONTINUE
   Say( "CONTINUE", { RecNo(), Found() } )
   SET FILTER TO PAID
   GO TOP
   Say( "SET FILTER TO PAID", { RecNo(), DbFilter() } )
   SET FILTER TO
   COPY TO dbcmd_c FIELDS NAME, AMT FOR ! Deleted()
   GO TOP
   COPY TO dbcmd_s SDF FIELDS NAME NEXT 2
   COPY TO dbcmd_d DELIMITED WITH "|" FIELDS NAME, PAID
   COPY STRUCTURE TO dbcmd_e FIELDS AMT, NAME
   SORT TO dbcmd_o ON AMT /D
   USE dbcmd_c NEW
   Say( "COPY TO FIELDS FOR", Rows() )
   USE dbcmd_e
   Say( "COPY STRUCTURE TO FIELDS", DbStruct() )
   APPEND FROM dbcmd_d DELIMITED WITH "|"
   Say( "APPEND FROM DELIMITED", Rows() )
   APPEND FROM dbcmd_s SDF
   Say( "APPEND FROM SDF", Rows() )
   USE dbcmd_o
   Say( "SORT TO ON AMT /D", Rows() )
   SELECT cmd
   PACK
   Say( "PACK", Rows() )
   COUNT TO nCount FOR AMT > 5
   SUM AMT, AMT * 2 TO nSum, nDouble
   AVERAGE AMT TO nAvg FOR PAID
   Say( "COUNT, SUM, AVERAGE", { nCount, nSum, nDouble, nAvg } )
   LIST NAME, AMT FOR AMT > 8
   GO TOP
   LIST OFF NEXT 2
   GO 2
   DISPLAY
   DISPLAY NAME, PAID ALL FOR PAID
   QOut()
   nArea := Select()
   USE dbcmd2 NEW
   FOR i := 1 TO 3
      APPEND BLANK
      REPLACE ID WITH 4 - i
   NEXT
   SET RELATION TO ID INTO cmd
   GO TOP
   cOut := ""
   DO WHILE ! Eof()
      cOut += LTrim( Str( ID ) ) + ":" + RTrim( cmd->NAME ) + " "
      SKIP
   ENDDO
   Say( "SET RELATION TO ID INTO cmd", cOut )
   SET RELATION TO
   Say( "SET RELATION TO", DbRelation( 1 ) )
   SELECT ( nArea )
   Say( "SELECT (n)", Alias() )
   SELECT 0
   Say( "SELECT 0", { Select(), Used() } )
   SELECT cmd
   ZAP
   Say( "ZAP", { RecCount(), Eof() } )
   COMMIT
   UNLOCK ALL
   CLOSE cmd
   Say( "CLOSE cmd", { Select( "cmd" ), Select( "dbcmd2" ) } )
   CLOSE ALL
   Say( "CLOSE ALL", { Select( "dbcmd2" ), Used() } )
   USE dbcmd SHARED READONLY
   Say( "USE SHARED READONLY", { Alias(), Try( {|| DbAppend() } ) } )
   USE
   Say( "USE alone closes", Used() )
RETURN

STATIC FUNCTION Rows()
   LOCAL cOut := "", nRec := RecNo(), i
   GO TOP
   DO WHILE ! Eof()
      cOut += IIf( Empty( cOut ), "", " " )
      FOR i := 1 TO FCount()
         cOut += IIf( i > 1, "/", "" ) + Field2Text( FieldGet( i ) )
      NEXT
      cOut += IIf( Deleted(), "*", "" )
      SKIP
   ENDDO
   GO nRec
RETURN cOut

STATIC FUNCTION Field2Text( x )
   DO CASE
   CASE ValType( x ) $ "CM"
      RETURN RTrim( x )
   CASE ValType( x ) == "N"
      RETURN LTrim( Str( x ) )
   CASE ValType( x ) == "L"
      RETURN IIf( x, "T", "F" )
   ENDCASE
RETURN ValType( x )

#include "dbshow.ch"
