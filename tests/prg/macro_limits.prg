// A macro text that passes a limit of the macro compiler fails with "Syntax error" (7,
// 1449, operation "&") as before, and its description says which limit: "too complex"
// (an operand of the pcode does not fit), "too long" (a string), "nested too deep" (the
// parse, macros in macros). A text that is only wrong says "Syntax error".

MEMVAR cSelf

PROCEDURE Main()
   LOCAL aCases, i, x
   PRIVATE cSelf := Chr( 38 ) + "cSelf"
   aCases := { ;
      { "array of 70,000", "{ " + Replicate( "1, ", 69999 ) + "1 }" }, ;
      { "call with 70,000 arguments", "Max( " + Replicate( "1, ", 69999 ) + "1 )" }, ;
      { "block of 70,000 bytes", "{|| " + Replicate( "1, ", 35000 ) + "1 }" }, ;
      { "jump over 48,000 bytes", "IIF( Empty( cSelf ), { " + Replicate( "'abcdefghij', ", 3999 ) + "'' }, 2 )" }, ;
      { "string of 70,000", "'" + Replicate( "x", 70000 ) + "'" }, ;
      { "3,000 parentheses", Replicate( "(", 3000 ) + "1" + Replicate( ")", 3000 ) }, ;
      { "chain of 300,000", "1" + Replicate( " + 1", 300000 ) }, ;
      { "text that evaluates itself", cSelf }, ;
      { "incomplete", "1 +" }, ;
      { "unbalanced", "(1" } }
   ErrorBlock( {| e | Report( e ), Break( e ) } )
   FOR i := 1 TO Len( aCases )
      x := "none"
      BEGIN SEQUENCE
         x := &( aCases[ i ][ 2 ] )
      END SEQUENCE
      ? aCases[ i ][ 1 ] + ":", ValType( x ), ValType( x ) == "C" .AND. x == "none"
   NEXT
   // TYPE() of a text past a limit is "UE", as for any text that does not compile.
   ? "Type", Type( aCases[ 1 ][ 2 ] ), Type( aCases[ 6 ][ 2 ] )
RETURN

STATIC PROCEDURE Report( e )
   ? " ", e:SubSystem, e:GenCode, e:SubCode, e:Operation, e:Description, e:CanSubstitute
RETURN
