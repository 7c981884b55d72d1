// An error block that raises an error itself: the ninth nested launch is fatal 9003,
// and the trace shows the eight blocks that were running.

PROCEDURE Main()
   ErrorBlock( {| e | __ErrRT_Base( 1, 3000, NIL, "AGAIN" ) } )
   QQOut( "before" + Chr( 10 ) )
   __ErrRT_Base( 1, 3000, NIL, "FIRST" )
   QQOut( "not reached" + Chr( 10 ) )
RETURN
