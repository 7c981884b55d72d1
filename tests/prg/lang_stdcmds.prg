// The commands of the standard header, written as programs of the family write them:
// the SET commands, STORE, RELEASE, CLEAR MEMORY, DECLARE, TEXT ... ENDTEXT, NOTE,
// ERASE, DELETE FILE, RENAME, COPY FILE, RUN, SET KEY and QUIT.

MEMVAR mOne, mTwo, mKeep, aDecl, mGone

PROCEDURE Main()
   PRIVATE mOne := 1, mTwo := 2, mKeep := 3

   NOTE a note line, even with an unbalanced ' quote
   // settings
   SET EXACT ON
   SET FIXED ON
   SET DECIMALS TO 4
   SET EPOCH TO 1950
   SET DELETED ON
   SET SOFTSEEK ON
   SET EXCLUSIVE OFF
   SET CONFIRM ON
   SET TYPEAHEAD TO 32
   SET PATH TO /tmp;/usr
   SET DEFAULT TO data
   SET MESSAGE TO 24 CENTER
   ? Set( _SET_EXACT ), Set( _SET_FIXED ), Set( _SET_DECIMALS ), Set( _SET_EPOCH )
   ? Set( _SET_DELETED ), Set( _SET_SOFTSEEK ), Set( _SET_EXCLUSIVE ), Set( _SET_CONFIRM )
   ? Set( _SET_TYPEAHEAD ), Set( _SET_PATH ), Set( _SET_DEFAULT ), Set( _SET_MESSAGE ), Set( _SET_MCENTER )
   SET DEFAULT TO
   SET PATH TO
   SET DECIMALS TO
   SET MESSAGE TO
   SET FIXED OFF
   SET EXACT ( .F. )
   ? Set( _SET_EXACT ), Set( _SET_DECIMALS ), "[" + Set( _SET_PATH ) + "]", "[" + Set( _SET_DEFAULT ) + "]", Set( _SET_MESSAGE )
   // abbreviated keywords and a macro
   SET DELE OFF
   cOn := "ON"
   SET EXAC &cOn
   ? Set( _SET_DELETED ), Set( _SET_EXACT )
   SET EXACT OFF

   // the century and the countries' pictures
   SET DATE BRITISH
   ? Set( _SET_DATEFORMAT )
   SET CENTURY ON
   ? Set( _SET_DATEFORMAT ), __SetCentury()
   SET DATE GERMAN
   ? Set( _SET_DATEFORMAT ), DToC( SToD( "20240229" ) )
   SET CENTURY OFF
   ? Set( _SET_DATEFORMAT ), __SetCentury()
   SET DATE AMERICAN

   // memory variables
   STORE 7 TO nA, nB, nC
   ? "store:", nA, nB, nC
   RELEASE mOne, mTwo
   ? "released:", mOne, mTwo, mKeep
   mOne := "again"
   ? "assigned after release:", mOne
   Released()
   ? "outer privates after RELEASE ALL inside:", mOne, mKeep
   DECLARE aDecl[ 3 ]
   ? "declare:", ValType( aDecl ), Len( aDecl )
   PUBLIC mGone := "public"
   CLEAR MEMORY
   ? "after CLEAR MEMORY:", Type( "mGone" ), Type( "mKeep" )

   // text
   TEXT
  two blanks first, "quotes" and 'apostrophes' kept
&& not a comment here, nor /* this
   ENDTEXT

   // files
   MemoWrit( "one.txt", "first file" )
   COPY FILE one.txt TO two.txt
   ? "copied:", MemoRead( "two.txt" )
   RENAME two.txt TO three.txt
   ? "renamed:", File( "two.txt" ), File( "three.txt" )
   cName := "three.txt"
   ERASE ( cName )
   DELETE FILE one.txt
   ? "erased:", File( "one.txt" ), File( "three.txt" )
   ? "copy onto itself:"
   MemoWrit( "keep.txt", "kept" )
   bOld := ErrorBlock( {| e | QQOut( "", e:GenCode, e:SubCode, e:Operation ), Break( e ) } )
   BEGIN SEQUENCE
      COPY FILE keep.txt TO ./keep.txt
   END SEQUENCE
   BEGIN SEQUENCE
      COPY FILE missing.txt TO other.txt
   END SEQUENCE
   ErrorBlock( bOld )
   ? "kept:", MemoRead( "keep.txt" ), File( "other.txt" )

   // RUN starts the program itself, no shell: ";" and "$" are plain characters
   ? "run:"
   RUN echo "two words" ; $HOME
   ? "exit code:", __Run( "sh -c 'exit 3'" ), __Run( "/nonexistent/program" )

   // keys
   SET KEY 28 TO ShowKey
   ? "key:", ValType( SetKey( 28 ) )
   Eval( SetKey( 28 ), "MAIN", 12, "v" )
   SET KEY 28 TO
   ? "key gone:", ValType( SetKey( 28 ) )
   ?
   QUIT
   ? "not reached"
RETURN

PROCEDURE Released()
   PRIVATE mOne := "inner", mKeep := "inner too", xOther := 5
   RELEASE ALL EXCEPT mK*
   ? "inside:", mOne, mKeep, xOther
   RELEASE ALL
   ? "inside, all:", mOne, mKeep
RETURN

PROCEDURE ShowKey( cProc, nLine, cVar )
   ? "key procedure called with", cProc, nLine, cVar
RETURN
