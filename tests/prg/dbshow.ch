// Helpers of the database program tests (included at the end of a test).

// The value as the tests print it.
STATIC FUNCTION Show( x )
   LOCAL cType := ValType( x ), cOut, i
   DO CASE
   CASE cType == "C" .OR. cType == "M"
      RETURN '"' + x + '"'
   CASE cType == "N"
      RETURN LTrim( Str( x ) )
   CASE cType == "L"
      RETURN IIf( x, ".T.", ".F." )
   CASE cType == "D"
      RETURN "d" + DToS( x )
   CASE cType == "U"
      RETURN "NIL"
   CASE cType == "A"
      cOut := "{"
      FOR i := 1 TO Len( x )
         cOut += IIf( i > 1, ", ", "" ) + Show( x[ i ] )
      NEXT
      RETURN cOut + "}"
   ENDCASE
RETURN cType

STATIC PROCEDURE Say( cWhat, xValue )
   QQOut( cWhat + ": " + Show( xValue ) + Chr( 10 ) )
RETURN

// The error as one line: subsystem gen/sub operation (description).
STATIC FUNCTION ErrLine( e )
RETURN "error " + e:SubSystem + " " + LTrim( Str( e:GenCode ) ) + "/" + LTrim( Str( e:SubCode ) ) + ;
   " " + e:Operation + " (" + e:Description + ")"

// Evaluates the block; answers its value as Show() prints it, or the error it raised.
STATIC FUNCTION Try( bBlock )
   LOCAL bOld := ErrorBlock( {| e | Break( e ) } ), xResult, oErr
   BEGIN SEQUENCE
      xResult := Show( Eval( bBlock ) )
   RECOVER USING oErr
      xResult := IIf( ValType( oErr ) == "O", ErrLine( oErr ), Show( oErr ) )
   END SEQUENCE
   ErrorBlock( bOld )
RETURN xResult

STATIC PROCEDURE Check( cWhat, bBlock )
   QQOut( cWhat + ": " + Try( bBlock ) + Chr( 10 ) )
RETURN

// Where the current area stands: record, BOF, EOF, FOUND, DELETED.
STATIC FUNCTION Pos()
RETURN LTrim( Str( RecNo() ) ) + IIf( Bof(), " bof", "" ) + IIf( Eof(), " eof", "" ) + ;
   IIf( Found(), " found", "" ) + IIf( Deleted(), " deleted", "" )
