// A file name holding a zero byte names no file: cut at that byte it would name another
// ("keep.txt" + Chr( 0 ) + ".bak" is not keep.txt). Every function that takes a file
// name refuses it as it refuses an invalid name and touches nothing: the files whose
// names the cut text spells are still there, unchanged, and no other file appears.

PROCEDURE Main()
   LOCAL z := Chr( 0 ), a, h, e
   MemoWrit( "keep.txt", "kept" )
   MakeDir( "keepdir" )
   DbCreate( "keep", { { "NAME", "C", 8, 0 } } )
   USE keep NEW
   APPEND BLANK
   REPLACE NAME WITH "row"
   INDEX ON NAME TO keepidx
   CLOSE ALL
   a := Directory( "*" )

   ErrorBlock( {| e | ShowError( e ), IIF( e:CanDefault, .F., IIF( e:CanSubstitute, NIL, Break( e ) ) ) } )
   ? "FErase", FErase( "keep.txt" + z + ".bak" ), FError()
   ? "FOpen", FOpen( "keep.txt" + z + "x" ), FError()
   ? "FCreate", FCreate( "keep.txt" + z + "x" ), FError()
   ? "FRename from", FRename( "keep.txt" + z + "x", "moved.txt" ), FError()
   ? "FRename to", FRename( "keep.txt", "keep.txt" + z + "x" ), FError()
   ? "File", File( "keep.txt" + z + "x" )
   ? "MemoRead", Len( MemoRead( "keep.txt" + z + "x" ) )
   ? "MemoWrit", MemoWrit( "keep.txt" + z + "x", "lost" )
   ? "DirRemove", DirRemove( "keepdir" + z + "x" )
   ? "DirChange", DirChange( "keepdir" + z + "x" )
   ? "MakeDir", MakeDir( "keep.txt" + z + "x" )
   ? "Directory", Len( Directory( "keep.txt" + z + "*" ) ), ADir( "keep.txt" + z + "*" )
   ? "append a line", __GuiAppendFile( "keep.txt" + z + "x", "more" )
   BEGIN SEQUENCE
      ? "COPY FILE"
      __CopyFile( "keep.txt" + z + "x", "copy.txt" )
   END SEQUENCE
   BEGIN SEQUENCE
      ? "COPY FILE to"
      __CopyFile( "keep.txt", "keep.txt" + z + "x" )
   END SEQUENCE
   BEGIN SEQUENCE
      ? "SET ALTERNATE TO"
      Set( 19, "keep.txt" + z + "x" )
   END SEQUENCE
   BEGIN SEQUENCE
      ? "USE"
      DbUseArea( .T., , "keep" + z + "x" )
   END SEQUENCE
   BEGIN SEQUENCE
      ? "DbCreate"
      DbCreate( "keep" + z + "x", { { "OTHER", "N", 3, 0 } } )
   END SEQUENCE
   ? "DbExists", DbExists( "keep" + z + "x" ), "DbDrop", DbDrop( "keep" + z + "x" )
   USE keep NEW
   ? "COPY TO"  // does nothing, as for a name that is no text
   __DbCopy( "keep" + z + "x" )
   BEGIN SEQUENCE
      ? "SET INDEX TO"
      OrdListAdd( "keepidx" + z + "x" )
   END SEQUENCE
   BEGIN SEQUENCE
      ? "INDEX ON"
      INDEX ON NAME TO ( "keepidx" + z + "x" )
   END SEQUENCE
   CLOSE ALL

   ? "unchanged", MemoRead( "keep.txt" ), IsDir( "keepdir" ), SameFiles( a, Directory( "*" ) )
   USE keep NEW
   ? "table", FieldName( 1 ), LastRec(), NAME
RETURN

STATIC FUNCTION IsDir( cName )
RETURN Len( Directory( cName, "D" ) ) == 1

STATIC FUNCTION SameFiles( a, b )
   LOCAL i
   IF Len( a ) != Len( b )
      RETURN .F.
   ENDIF
   FOR i := 1 TO Len( a )
      IF a[ i ][ 1 ] != b[ i ][ 1 ] .OR. a[ i ][ 2 ] != b[ i ][ 2 ]
         RETURN .F.
      ENDIF
   NEXT
RETURN .T.

STATIC PROCEDURE ShowError( e )
   ?? "  error", e:SubSystem, e:GenCode, e:SubCode, e:OsCode
RETURN
