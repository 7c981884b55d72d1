// Frames of block evaluations and calls as a program sees them: PROCNAME and PROCLINE at
// every level inside blocks evaluated by EVAL (nested, through AEVAL, after the creating
// function returned), PCOUNT, __VMSTKLCOUNT and __VMPARLLIST across the EVAL frame, the
// call stack an error block sees for errors raised inside a block, references passed
// through EVAL, missing and extra block arguments, a macro argument list expanded into
// EVAL's arguments, and EVAL of something that is not a block.

PROCEDURE Main()
   LOCAL b, x, oldError, a, cList
   Levels( "plain", {|| Trace( 5 ) } )
   Levels( "nested", {|| Eval( {| p | Trace( p ) }, 6 ) } )
   b := Maker( 10 )
   ? "after return:", Eval( b, 5 ), Eval( b, 1 )
   ? "after return, frames:"
   Eval( Maker2(), 4 )
   ? "AEVAL:"
   AEval( { 1, 2 }, {| n, i | QOut( "  element", n, i, ProcName( 0 ), ProcName( 1 ), ProcName( 2 ) ) } )
   ? "PCOUNT in a block:", Eval( {| p, q | PCount() } ), Eval( {| p, q | PCount() }, 1, 2, 3 )
   ? "missing and extra:", Eval( {| p, q | ValType( p ) + ValType( q ) }, 1 ), ;
      Eval( {| p | p }, 7, 8, 9 )
   ? "stack slots:"
   Eval( {| p, q | Slots() }, "one", 2 )
   Eval( {| p | Eval( {|| Slots() } ) }, 3 )
   x := 1
   Eval( {| r | r := r * 10 }, @x )
   ? "by reference:", x
   ? "strings through EVAL:", Eval( {| s, t | s + "-" + t }, "left", "right" )
   ? "block literal released:", Eval( {| a | Len( a ) }, { 1, 2, 3 } )
   cList := "4, 5, 6"
   ? "macro list into EVAL:", Eval( {| p, q, r | PCount() * 100 + p + q + r }, &cList )
   ? "macro list after EVAL:", Sum3( Eval( {| p | p }, 1 ), &cList )

   oldError := ErrorBlock( {| e | Handler( e ) } )
   ? "undefined in block:", Eval( {| p | NoSuchFunc( p, 2 ) }, 1 )
   ? "no method in block:", Eval( {|| 5:NoSuchMethod( 1 ) } )
   ? "EVAL of a number:", Eval( 42, 1 )
   ? "EVAL with nothing:", Eval()
   a := { 1, 2 }
   ? "error inside nested:", Eval( {|| Eval( {| n | n + "x" }, 3 ) } )
   ErrorBlock( oldError )
RETURN

PROCEDURE Levels( cName, bBlock )
   ? cName + ":"
   Eval( bBlock )
RETURN

PROCEDURE Trace( nLevels )
   LOCAL i
   FOR i := 0 TO nLevels
      ? "  level", LTrim( Str( i ) ), "[" + ProcName( i ) + "]", ProcLine( i )
   NEXT
RETURN

FUNCTION Maker( nBase )
   LOCAL nCount := 0
RETURN {| n | nCount := nCount + 1, nBase + n * nCount }

FUNCTION Maker2()
   LOCAL cWho := "made"
RETURN {| n | QOut( "  " + cWho, n, ProcName( 0 ), ProcLine( 0 ), ProcName( 1 ), ProcName( 2 ) ) }

PROCEDURE Slots()
   LOCAL i, a, j, cText
   FOR i := 1 TO 3
      a := __VmParLList( i )
      cText := ""
      FOR j := 1 TO Len( a )
         cText += " " + ValType( a[ j ] )
      NEXT
      ? "  level", LTrim( Str( i ) ), ProcName( i ), __VmStkLCount( i ), Len( a ), cText
   NEXT
RETURN

FUNCTION Sum3( a, b, c, d )
RETURN PCount() * 1000 + a + b + c + d

FUNCTION Handler( e )
   LOCAL i, cText := e:Description + " " + e:Operation + " " + LTrim( Str( Len( e:Args ) ) ) + " ["
   FOR i := 1 TO 6
      cText += " " + ProcName( i )
   NEXT
RETURN cText + " ]"
