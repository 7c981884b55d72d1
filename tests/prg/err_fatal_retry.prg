// An error block that asks for a retry the error does not allow ends the program with
// fatal error 9001 and the call trace.

PROCEDURE Main()
   ErrorBlock( {| e | .T. } )
   QQOut( "before" + Chr( 10 ) )
   __ErrRT_Base( 1, 3000, NIL, "RETRYME" )
   QQOut( "not reached" + Chr( 10 ) )
RETURN
