// Registering a driver whose table provider does not exist stops the program with the
// unrecoverable error 9004; registering one that exists twice changes nothing.
PROCEDURE Main()
   RddRegister( "DBF", 1 )
   QQOut( "DBF again: " + LTrim( Str( Len( RddList() ) ) ) + " drivers" + Chr( 10 ) )
   RddRegister( "NOSUCH", 1 )
   QQOut( "not reached" + Chr( 10 ) )
RETURN
