// Helpers shared by the class and error program tests: a printable form of any value,
// an error's essentials, and running code with an error block that breaks out.

STATIC FUNCTION ToText( x )
   LOCAL cType := ValType( x ), c, n

   DO CASE
   CASE cType == "C"
      RETURN '"' + x + '"'
   CASE cType == "N"
      RETURN LTrim( Str( x ) )
   CASE cType == "L"
      RETURN IIF( x, ".T.", ".F." )
   CASE cType == "U"
      RETURN "NIL"
   CASE cType == "B"
      RETURN "{||}"
   CASE cType == "O"
      RETURN "<" + x:ClassName + ">"
   CASE cType == "A"
      c := "{"
      FOR n := 1 TO Len( x )
         IF n > 1
            c += ", "
         ENDIF
         c += ToText( x[ n ] )
      NEXT
      RETURN c + "}"
   ENDCASE

RETURN "?"

STATIC PROCEDURE Show( cLabel, x )
   QQOut( cLabel + ": " + ToText( x ) + Chr( 10 ) )
RETURN

STATIC FUNCTION ErrText( e )
RETURN e:SubSystem + " " + LTrim( Str( e:GenCode ) ) + "/" + LTrim( Str( e:SubCode ) ) + ;
       " " + e:Description + " [" + e:Operation + "]"

STATIC FUNCTION IsError( x )
RETURN ValType( x ) == "O" .AND. x:ClassName == "ERROR"

// Evaluates the block with an error block that breaks out with the error; the value
// of the block, or the error object.
STATIC FUNCTION Catch( bCode )
   LOCAL bOld := ErrorBlock( {| e | Break( e ) } ), xResult

   BEGIN SEQUENCE
      xResult := Eval( bCode )
   RECOVER USING xResult
   END SEQUENCE
   ErrorBlock( bOld )

RETURN xResult

// Shows the block's value, or the error it raised.
STATIC PROCEDURE Try( cLabel, bCode )
   LOCAL x := Catch( bCode )

   IF IsError( x )
      QQOut( cLabel + ": error " + ErrText( x ) + Chr( 10 ) )
   ELSE
      Show( cLabel, x )
   ENDIF

RETURN
