// The kernel services as the library reaches them: global memory, atoms, the module's
// file name from a long folder, the Windows folder, the current folder, starting
// programs without a shell, the last error's text and the disk's free space.

#define CRLF Chr( 13 ) + Chr( 10 )

PROCEDURE Main( cChild )
   LOCAL h, nAddr, cDir, n, nAvail := 0, nTotal := 0, nFree := 0, nAtom, nAtom2

   IF cChild == "module"
      MemoWrit( "module.txt", GetModuleFileName( GetInstance() ) )
      RETURN
   ENDIF

   h := GlobalAlloc( 0x42, 16 )
   nAddr := GlobalLock( h )
   ? "global memory:", h > 0, nAddr >= 0x10000000, GlobalSize( h ), nPtrWord( nAddr + 14 ), nPtrWord( nAddr + 15 ), ;
     GlobalLock( h ) == nAddr, GlobalUnlock( h ), GlobalUnlock( h ), GlobalFree( h ), GlobalFree( h ), nPtrWord( nAddr )
   ? "sizes that cannot be had:", GlobalAlloc( 0x42, 4294967295 ), GlobalAlloc( 0x42, 2 ^ 40 ), GlobalAlloc( 0x42, -1 ), ;
     GlobalLock( 12345 ), GlobalFree( 0 )

   nAtom := GlobalAddAtom( "Corvina Service" )
   nAtom2 := GlobalAddAtom( "CORVINA SERVICE" )
   ? "atoms:", nAtom >= 0xC000, nAtom == nAtom2, GlobalGetAtomName( nAtom ), GlobalDelAtom( nAtom ), ;
     GlobalGetAtomName( nAtom ), GlobalDelAtom( nAtom2 ), "[" + GlobalGetAtomName( nAtom ) + "]", ;
     GlobalAddAtom( Replicate( "x", 255 ) ) > 0, Len( GlobalGetAtomName( GlobalAddAtom( Replicate( "y", 255 ) ) ) )

   // A program in a folder whose path is 300 characters long reads its whole path.
   cDir := CurDir()
   cDir := "deep"
   FOR n := 1 TO 28
      cDir += "/folder" + StrZero( n, 3 )
   NEXT
   RUN ( "mkdir -p " + cDir )
   RUN ( "ln " + GetModuleFileName( GetInstance() ) + " " + cDir + "/cvrun" )
   n := FCreate( "child.prg" )
   FWrite( n, "PROCEDURE Main()" + CRLF + "   MemoWrit( 'module.txt', GetModuleFileName( GetInstance() ) )" + CRLF + "RETURN" + CRLF )
   FClose( n )
   RUN ( cDir + "/cvrun child.prg" )
   n := MemoRead( "module.txt" )
   ? "module file name from a long folder:", Len( n ) > 300, Right( n, Len( cDir ) + 6 ) == cDir + "/cvrun"
   ? "module file name of a number that is no module:", "[" + GetModuleFileName( 77777 ) + "]"

   ? "Windows folder:", GetWinDir()
   ? "current folder:", lChDir( "deep" ), Right( CurDir(), 4 ), lChDir( ".." ), lChDir(), lChDir( "no/such/folder" )

   ? "WinExec:", WinExec( "touch started.txt" ) > 31, WinExec( "no-such-program-here x" ), WinExec( "" )
   FOR n := 1 TO 200
      IF File( "started.txt" )
         EXIT
      ENDIF
      __GuiSleep( 10 )
   NEXT
   ? "  the started program ran:", File( "started.txt" )
   ? "  no shell reads the line:", WinExec( "touch semi;colon.txt" ) > 31
   FOR n := 1 TO 200
      IF File( "semi;colon.txt" )
         EXIT
      ENDIF
      __GuiSleep( 10 )
   NEXT
   ?? File( "semi;colon.txt" ), File( "semi" )

   ? "GetDiskFreeSpaceEx:", GetDiskFreeSpaceEx( "", @nAvail, @nTotal, @nFree ), nTotal > 0, nFree >= nAvail, ;
     nTotal >= nFree, GetDiskFreeSpaceEx( "no/such/root/", @nAvail )
RETURN
