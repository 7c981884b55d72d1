// File names split into their parts, new file names, file facts and the log files.

#define CRLF Chr( 13 ) + Chr( 10 )

PROCEDURE Main()
   LOCAL aCases, n, cLine, aNames, cChild

   SET DATE ANSI
   ? "name parts: path | disc | path | name | mask | noext | ext | subdir"
   aCases := { "c:\data\file.dbf", "file.dbf", "C:FILE.DBF", "c:\data\", "a.b.c", "abc.", ;
               "\data\*.prg", "/home/user/report.txt", "c:\data\sub\", "  spaced .txt  ", "", "d:\x\y.tar.gz" }
   FOR n := 1 TO Len( aCases )
      ? "  [" + aCases[ n ] + "]", cFileDisc( aCases[ n ] ), cFilePath( aCases[ n ] ), ;
        cFileName( aCases[ n ] ), "[" + cFileMask( aCases[ n ] ) + "]", cFileNoExt( aCases[ n ] ), ;
        "[" + cFileExt( aCases[ n ] ) + "]", cFileSubDir( aCases[ n ] )
   NEXT
   ? "cFileNoPath equals cFileName:", cFileNoPath( "c:\data\file.dbf" ) == cFileName( "c:\data\file.dbf" )

   MemoWrit( "REP1.TXT", "" )
   MemoWrit( "REP2.TXT", "" )
   ? "cNewFileName with two present:", cNewFileName( "REP", "TXT" )
   FOR n := 3 TO 999
      MemoWrit( "REP" + LTrim( Str( n ) ) + ".TXT", "" )
   NEXT
   ? "cNewFileName with 999 present:", cNewFileName( "REP", "TXT" )
   ? "cNewFileName of a fresh prefix:", cNewFileName( "NEW", "LOG" )

   MemoWrit( "facts.txt", "12345" )
   ? "FSize:", FSize( "facts.txt" ), FSize( "missing.txt" ), "FDate:", FDate( "facts.txt" ) == Date(), ;
     Empty( FDate( "missing.txt" ) ), "FTime:", Len( FTime( "facts.txt" ) ), "[" + FTime( "missing.txt" ) + "]"

   ? "cTempFile:"
   aNames := { cTempFile(), cTempFile(), cTempFile() }
   ?? " six digits", Len( aNames[ 1 ] ) == 6 .AND. Val( aNames[ 1 ] ) >= 0, "all differ", ;
      ! aNames[ 1 ] == aNames[ 2 ] .AND. ! aNames[ 2 ] == aNames[ 3 ] .AND. ! aNames[ 1 ] == aNames[ 3 ], ;
      "claimed", File( aNames[ 1 ] ) .AND. File( aNames[ 3 ] )

   LogFile( "x.log", { 1, "a" } )
   cLine := MemoRead( "x.log" )
   n := Len( DToC( Date() ) )
   ? "LogFile line:", Len( cLine ) == n + 17, Left( cLine, n + 1 ) == DToC( Date() ) + " ", ;
     SubStr( cLine, n + 10, 2 ) == ": ", SubStr( cLine, n + 12 ) == "1" + Chr( 9 ) + "a" + Chr( 9 ) + CRLF
   LogFile( "x.log", { .T., NIL, SToD( "20270102" ), { 1 } } )
   cLine := MemoRead( "x.log" )
   ? "a second line:", StrTran( SubStr( cLine, At( CRLF, cLine ) + n + 13 ), Chr( 9 ), "|" )
   LogFile( "no\such\folder\x.log", { "skipped" } )
   ? "a log that cannot be opened is passed over:", ! File( "no\such\folder\x.log" )

   // Two processes append 500 lines each to one log at the same time: none is lost.
   cChild := "PROCEDURE Main( c )" + CRLF + "   LOCAL n" + CRLF + ;
             "   FOR n := 1 TO 500" + CRLF + "      LogFile( 'shared.log', { c, n } )" + CRLF + ;
             "   NEXT" + CRLF + "RETURN" + CRLF
   n := FCreate( "child.prg" )
   FWrite( n, cChild )
   FClose( n )
   RUN ( "sh -c '" + GetModuleFileName( GetInstance() ) + " child.prg A & " + ;
         GetModuleFileName( GetInstance() ) + " child.prg B & wait'" )
   cLine := MemoRead( "shared.log" )
   ? "two processes, lines:", Count( cLine, CRLF ), "A lines:", Count( cLine, ": A" + Chr( 9 ) ), ;
     "B lines:", Count( cLine, ": B" + Chr( 9 ) )

   LogStack()
   cLine := MemoRead( "stack.txt" )
   ? "LogStack:", "LogStack() called" $ cLine, "=================" $ cLine, "MAIN" $ cLine
RETURN

// How often cMark occurs in cText.
STATIC FUNCTION Count( cText, cMark )
   LOCAL nFound := 0, nAt
   DO WHILE ( nAt := At( cMark, cText ) ) > 0
      nFound++
      cText := SubStr( cText, nAt + Len( cMark ) )
   ENDDO
RETURN nFound
