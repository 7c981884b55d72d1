// Helpers shared by the rt_ program tests: one line per case, "label [image]".

STATIC FUNCTION Show( cLabel, xValue )
   QQOut( cLabel + " [" + Img( xValue ) + "]" + Chr( 10 ) )
RETURN NIL

// Image of a value: strings as they are, numbers through STR (so width and decimals
// show), the other kinds by a tag.
STATIC FUNCTION Img( xValue )
   LOCAL cType := ValType( xValue ), cOut, i
   DO CASE
   CASE cType == "C" .OR. cType == "M"
      cOut := xValue
   CASE cType == "N"
      cOut := "N:" + Str( xValue )
   CASE cType == "L"
      IF xValue
         cOut := ".T."
      ELSE
         cOut := ".F."
      ENDIF
   CASE cType == "D"
      cOut := "D:" + DToS( xValue )
   CASE cType == "A"
      cOut := "{"
      FOR i := 1 TO Len( xValue )
         IF i > 1
            cOut += ","
         ENDIF
         cOut += Img( xValue[ i ] )
      NEXT
      cOut += "}"
   CASE cType == "B"
      cOut := "B"
   CASE cType == "O"
      cOut := "O"
   OTHERWISE
      cOut := "NIL"
   ENDCASE
RETURN cOut

// Evaluates the block; an error becomes the text "E gen/sub OPERATION nargs".
STATIC FUNCTION Try( bCode )
   LOCAL oErr, xResult
   LOCAL bOld := ErrorBlock( {| e | Break( e ) } )
   BEGIN SEQUENCE
      xResult := Eval( bCode )
   RECOVER USING oErr
      xResult := "E " + LTrim( Str( oErr:GenCode ) ) + "/" + LTrim( Str( oErr:SubCode ) ) + ;
                 " " + oErr:Operation + " " + LTrim( Str( Len( oErr:Args ) ) )
   END SEQUENCE
   ErrorBlock( bOld )
RETURN xResult

// Evaluates the block under an error block that substitutes "sub".
STATIC FUNCTION Subst( bCode )
   LOCAL xResult
   LOCAL bOld := ErrorBlock( {| e | "sub" } )
   xResult := Eval( bCode )
   ErrorBlock( bOld )
RETURN xResult
