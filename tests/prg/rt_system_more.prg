// MAKEDIR, DIRCHANGE, DIRREMOVE, CURDIR, DISKSPACE, OS, VERSION, NETNAME, GETENV and GETE,
// MEMVARBLOCK, ALTD, BIN2W and W2BIN.
MEMVAR mCount, mName

PROCEDURE Main()
   LOCAL cStart := CurDir(), b
   PRIVATE mCount := 1

   // folders: 0 on success, the file-error code on failure, -1 for a name that is no text
   ? "makedir:", MakeDir( "made" ), MakeDir( "made" ) != 0, MakeDir( "no/such/parent" ) != 0, MakeDir( 5 )
   ? "dirchange:", DirChange( "made" ), Right( CurDir(), 4 ), DirChange( ".." ), CurDir() == cStart, ;
     DirChange( "missing" ) != 0, DirChange( NIL )
   MemoWrit( "made/file.txt", "x" )
   ? "dirremove:", DirRemove( "made" ) != 0, FErase( "made/file.txt" ), DirRemove( "made" ), ;
     DirRemove( "made" ) != 0, DirRemove( {} )
   ? "diskspace:", DiskSpace() > 0, DiskSpace( 0 ) > 0, DiskSpace( 1 )

   // system texts
   ? "os:", Left( OS(), 5 ), "version:", Left( Version(), 8 ), "netname:", ValType( NetName() ), ;
     NetName() == NetName()
   ? "getenv:", GetEnv( "CV_TEST_VALUE" ), GetE( "CV_TEST_VALUE" ), "[" + GetEnv( "CV_TEST_NONE" ) + "]", ;
     GetEnv( "CV_TEST_NONE", "fallback" ), GetE( "CV_TEST_NONE", "fallback" ), "[" + GetEnv( "" ) + "]", ;
     "[" + GetEnv() + "]", GetEnv( "CV_TEST_VALUE=ignored" )

   // MEMVARBLOCK: reads and assigns by name
   b := MemVarBlock( "mCount" )
   ? "memvarblock:", ValType( b ), Eval( b ), Eval( b, 42 ), mCount, Eval( b )
   ? "no such variable:", MemVarBlock( "mNone" ), MemVarBlock( "1 + 1" ), MemVarBlock( 3 ), ;
     MemVarBlock( "mCount := 0" ), mCount
   Inner( b )
   ? "after the inner private:", mCount

   AltD()
   ? "bin2w:", Bin2W( Chr( 255 ) + Chr( 255 ) ), Bin2I( Chr( 255 ) + Chr( 255 ) ), Bin2W( "A" ), Bin2W( 1 ), ;
     Asc( W2Bin( 258 ) ), Asc( SubStr( W2Bin( 258 ), 2 ) ), Len( W2Bin( 65535 ) )
   ?
RETURN

STATIC PROCEDURE Inner( b )
   PRIVATE mCount := "inner"
   // the block names the variable, so it sees the private that hides the outer one
   ? "inside:", Eval( b ), Eval( b, "changed" ), mCount
RETURN
