// An ERRORNEW that gives objects without the error data: the error layer's messages to
// them fail, and those failures must not build further errors without end. The error
// still reaches the console handler, which reports what it can and ends the program.

PROCEDURE Main()
   LOCAL x
   QQOut( "before" + Chr( 10 ) )
   x := NoSuch()
   QQOut( "not reached " + ValType( x ) + Chr( 10 ) )
RETURN

FUNCTION ErrorNew()
   STATIC s_h
   IF s_h == NIL
      s_h := __ClsNew( "TFOREIGN", 0 )
   ENDIF
RETURN __ClsInst( s_h )
