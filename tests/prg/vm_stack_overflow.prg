// Runaway recursion ends with fatal error 9023 "Stack overflow" before the C stack runs
// out, whichever way the machine re-enters itself: the call trace follows, the output
// written so far is there, the exit code is 1. One case per way (vm_stack_overflow.cases);
// the stack is made small (vm_stack_overflow.env) so the overflow comes soon.

MEMVAR bRec

PROCEDURE Main( cKind )
   ? "before"
   Runaway( cKind )
   ? "not reached"
RETURN

STATIC PROCEDURE Runaway( cKind )
   LOCAL b, o
   PRIVATE bRec
   DO CASE
   CASE cKind == "eval"
      b := {|| Eval( b ) }
      Eval( b )
   CASE cKind == "aeval"
      b := {|| AEval( { 1 }, b ) }
      Eval( b )
   CASE cKind == "inline"
      o := TLoop():New()
      o:Again()
   CASE cKind == "errorblock"
      // An error block that evaluates itself, from the first error on.
      ErrorBlock( {| e | Eval( ErrorBlock(), e ) } )
      ? 1 / 0
   CASE cKind == "macro"
      // A block compiled from text that calls itself through a memory variable.
      bRec := &( "{|| Eval( bRec ) }" )
      Eval( bRec )
   CASE cKind == "sort"
      // A comparison block that sorts again.
      b := {| x, y | ASort( { 2, 1 },,, b ), x < y }
      ASort( { 2, 1 },,, b )
   CASE cKind == "call"
      Forever( 1 )
   ENDCASE
RETURN

STATIC FUNCTION Forever( n )
RETURN Forever( n + 1 ) + 1

CLASS TLoop
   METHOD New() INLINE Self
   METHOD Again() INLINE ::Again()
ENDCLASS
