/*
 * The run-time library's start-up module: TANAINIT declares GETLIST, installs the error
 * handler (ERRORSYS) and binds the help key.
 */

PROCEDURE Tanager520()
RETURN

PROCEDURE Tanager530()
RETURN

INIT PROCEDURE TanaInit()
   MEMVAR GetList

   __mvPublic( "GETLIST" )
   GetList := {}
   ErrorSys()
   __SetHelpK()

RETURN

// Until an error dialog exists, errors are reported on the console.
PROCEDURE ErrorSys()

   ErrorBlock( {| e | __ErrConsole( e ) } )

RETURN

// A run-time without a keyboard layer has no SETKEY: the help key then stays unbound
// instead of stopping the start-up with an error.
PROCEDURE __SetHelpK()
   LOCAL bOld := ErrorBlock( {| e | Break( e ) } )

   BEGIN SEQUENCE
      SetKey( 28, {| p, l, v | __XHelp( p, l, v ) } )
   END SEQUENCE
   ErrorBlock( bOld )

RETURN

PROCEDURE SysInit()
RETURN
