/*
 * File names and file facts: splitting a name into drive, folder, name and extension
 * (at "\" and, for the host's own names, at "/" too), new and temporary names, size, date
 * and time, a recursive search, free disk space, and the append-only log files.
 */

#define CRLF Chr( 13 ) + Chr( 10 )

// Position of the last folder separator ("\" or "/"), 0 when there is none.
STATIC FUNCTION LastSep( cPath )
RETURN Max( RAt( "\", cPath ), RAt( "/", cPath ) )

FUNCTION cFileDisc( cPath )

   IF ValType( cPath ) == "C" .AND. SubStr( cPath, 2, 1 ) == ":"
      RETURN Upper( Left( cPath, 2 ) )
   ENDIF

RETURN ""

FUNCTION cFilePath( cPath )
   LOCAL n

   IF ValType( cPath ) != "C"
      RETURN ""
   ENDIF
   n := LastSep( cPath )
   IF n > 0
      RETURN Upper( Left( cPath, n ) )
   ENDIF

RETURN cFileDisc( cPath ) + "\"

FUNCTION cFileNoPath( cPath )
   LOCAL n

   IF ValType( cPath ) != "C"
      RETURN ""
   ENDIF
   n := LastSep( cPath )
   IF n > 0 .AND. n < Len( cPath )
      RETURN Upper( SubStr( cPath, n + 1 ) )
   ENDIF
   n := At( ":", cPath )
   IF n > 0
      RETURN Upper( SubStr( cPath, n + 1 ) )
   ENDIF

RETURN Upper( cPath )

FUNCTION cFileName( cPath )
RETURN cFileNoPath( cPath )

FUNCTION cFileMask( cPath )
   LOCAL cName := cFileNoPath( cPath )

   IF "*" $ cName .OR. "?" $ cName
      RETURN cName
   ENDIF

RETURN ""

FUNCTION cFileNoExt( cPath )
   LOCAL cName := AllTrim( cFileNoPath( cPath ) ), n := At( ".", cName )

   IF n > 0
      RETURN AllTrim( Left( cName, n - 1 ) )
   ENDIF

RETURN cName

FUNCTION cFileExt( cPath )
   LOCAL cName := AllTrim( cFileNoPath( cPath ) ), n := RAt( ".", cName )

   IF n > 0 .AND. n < Len( cName )
      RETURN SubStr( cName, n + 1 )
   ENDIF

RETURN ""

FUNCTION cFileSubDir( cPath )

   IF ValType( cPath ) != "C"
      RETURN ""
   ENDIF
   IF Right( cPath, 1 ) $ "\/" .AND. ! Empty( cPath )
      cPath := Left( cPath, Len( cPath ) - 1 )
   ENDIF

RETURN cFilePath( cPath )

// The first prefix + number + "." + extension that does not exist, numbers from 1 up,
// written with as many digits as they have.
FUNCTION cNewFileName( cPrefix, cExt )
   LOCAL n := 1

   DO WHILE File( cPrefix + LTrim( Str( n ) ) + "." + cExt )
      n++
   ENDDO

RETURN cPrefix + LTrim( Str( n ) ) + "." + cExt

// The time of day as HHMMSS, a name that no file has and that differs from the last one
// given. The name is claimed by creating the file (exclusively), so two processes asking
// in the same second get different names; the clock is read again after a short sleep.
FUNCTION cTempFile()
   STATIC s_cLast := ""
   LOCAL cName

   DO WHILE .T.
      cName := StrTran( Time(), ":", "" )
      IF ! cName == s_cLast .AND. __GuiClaimFile( cName )
         EXIT
      ENDIF
      __GuiSleep( 1 )
   ENDDO
   s_cLast := cName

RETURN cName

FUNCTION FSize( cFile )
   LOCAL aDir := Directory( cFile )
RETURN IIf( Len( aDir ) > 0, aDir[ 1 ][ 2 ], 0 )

FUNCTION FDate( cFile )
   LOCAL aDir := Directory( cFile )
RETURN IIf( Len( aDir ) > 0, aDir[ 1 ][ 3 ], CToD( "" ) )

FUNCTION FTime( cFile )
   LOCAL aDir := Directory( cFile )
RETURN IIf( Len( aDir ) > 0, aDir[ 1 ][ 4 ], "" )

// Searches cDir and the folders below it, down to four levels, for entries named cName.
// The depth is that of the calls: the sixth nested call of this function stops at once.
FUNCTION aFindFile( cName, cDir, aList )
   LOCAL aDir, n, cEntry

   IF aList == NIL
      aList := {}
   ENDIF
   IF ProcName( 5 ) == "AFINDFILE"
      RETURN NIL
   ENDIF
   aDir := Directory( cDir + "\*.*", "D" )
   FOR n := 1 TO Len( aDir )
      SysRefresh()
      cEntry := aDir[ n ][ 1 ]
      IF Upper( cEntry ) == Upper( cName )
         AAdd( aList, cDir + "\" + cName )
      ENDIF
      IF aDir[ n ][ 5 ] == "D" .AND. ! cEntry == "." .AND. ! cEntry == ".."
         aFindFile( cName, cDir + "\" + cEntry, aList )
      ENDIF
   NEXT

RETURN aList

// Appends one line: the date and time, then each value's text followed by a tab. The
// line goes to the end of the file in one write, so lines of two processes appending at
// once never overwrite each other; a file that cannot be opened is passed over.
FUNCTION LogFile( cFile, aValues )
   LOCAL cLine := DToC( Date() ) + " " + Time() + ": ", n

   IF ValType( aValues ) != "A"
      aValues := { aValues }
   ENDIF
   FOR n := 1 TO Len( aValues )
      cLine += cValToChar( aValues[ n ] ) + Chr( 9 )
   NEXT
   __GuiAppendFile( cFile, cLine + CRLF )

RETURN NIL

FUNCTION LogStack()
   LOCAL n := 1, a, i

   LogFile( "stack.txt", { "" } )
   LogFile( "stack.txt", { "LogStack() called" } )
   LogFile( "stack.txt", { "=================" } )
   DO WHILE ! Empty( ProcName( n ) )
      a := { ProcName( n ) }
      FOR i := 1 TO ParamCount( n )
         AAdd( a, GetParam( n, i ) )
      NEXT
      LogFile( "stack.txt", a )
      n++
   ENDDO

RETURN NIL
