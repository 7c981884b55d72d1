// Failing macros: syntax errors are "Syntax error" 7/1449 with operation "&" and can be
// substituted; a text that is not a string is "Argument error" 1/1080; errors while the
// compiled code runs are ordinary run-time errors; TYPE() raises nothing for a bad
// expression, and its table of results.

MEMVAR cStr, nNum, dDay, aArr, bBlk, lLog, cBad, cRun, cNum, cRec

PROCEDURE Main()
   LOCAL aTexts, i, bOld, x, cAmp := Chr( 38 )  // built at run time: a literal "&name" is substituted
   PRIVATE cStr := "abc", nNum := 5, dDay := Date(), aArr := { 1 }, bBlk := {|| 1 }, lLog := .T.
   PRIVATE cBad := "1 +", cRun := "1 + 'a'", cNum := "nNum * 2"

   bOld := ErrorBlock( {| e | Report( e ), "substitute" } )
   aTexts := { "1 +", "f(x)(y)", "a->b->c", "@x", "{ |a, a| a }", "", "1 2", "(1", "x := ", ;
               "{ || }", "IIF( 1, 2, 3 )", "{ 1, 2 }[ 3 ]", "x += " }
   FOR i := 1 TO Len( aTexts )
      Show( "[" + aTexts[ i ] + "]", &( aTexts[ i ] ) )
   NEXT
   Show( "&cBad", &cBad )
   // A list is no value outside an argument list.
   x := &( "1, 2" )
   Show( "x := &( [1, 2] )", x )
   // A text that is not a string: the substitute is compiled when it is a string, and
   // is the value otherwise.
   x := 5
   ErrorBlock( {| e | Report( e ), "40 + 2" } )
   Show( "&( 5 ) with a text", &( x ) )
   ErrorBlock( {| e | Report( e ), 99 } )
   Show( "&( 5 ) with a number", &( x ) )
   ErrorBlock( {| e | Report( e ), "substitute" } )
   // A text that evaluates itself fails once its nesting gets too deep.
   PRIVATE cRec := cAmp + "cRec"
   Show( "self-evaluating text", &cRec )
   // Errors of the code itself are the operations' own errors.
   Show( "1 + 'a'", &( "1 + 'a'" ) )
   ErrorBlock( bOld )

   // TYPE() never reaches the error block for a bad expression.
   ErrorBlock( {| e | QQOut( "error block reached" + Chr( 10 ) ), Break( e ) } )
   aTexts := { "cStr", "nNum", "dDay", "aArr", "bBlk", "lLog", "NIL", "'x'", "1 +", "1 + 'a'", ;
               "nNoSuchVar", "NoSuchFunc()", "QOut( 'not run' )", "Upper( 'a' )", "Len( 'abc' )", "SubS( 'abc', 2 )", ;
               "{ || NoSuchFunc() }", "{ 1, 2 }", ".T. .AND. lLog", "cStr + 1", "aArr[ 5 ]", ;
               "M->cStr", "x++", "Date()", "Val( '12' ) + 1", ;
               cAmp + "cBad", cAmp + "cRun", cAmp + "cNum" }
   FOR i := 1 TO Len( aTexts )
      Show( "Type( [" + aTexts[ i ] + "] )", Type( aTexts[ i ] ) )
   NEXT
   ErrorBlock( {| e | Report( e ), "T" } )
   Show( "Type( 5 )", Type( 5 ) )
   ErrorBlock( bOld )
   Show( "still running", .T. )
RETURN

STATIC PROCEDURE Report( e )
   QQOut( "  error " + e:SubSystem + " " + LTrim( Str( e:GenCode ) ) + "/" + LTrim( Str( e:SubCode ) ) + ;
          " " + e:Description + " [" + e:Operation + "]" + IIF( e:CanSubstitute, " substitutable", "" ) + ;
          " args " + LTrim( Str( Len( e:Args ) ) ) + Chr( 10 ) )
RETURN

STATIC PROCEDURE Show( cLabel, xValue )
   LOCAL cImage := ValType( xValue )
   IF cImage == "C"
      cImage := '"' + xValue + '"'
   ELSEIF cImage == "N"
      cImage := LTrim( Str( xValue ) )
   ENDIF
   QQOut( cLabel + ": " + cImage + Chr( 10 ) )
RETURN
