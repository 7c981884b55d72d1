// A million levels of pcode calls need no C stack: a function, a method and a block
// (through EVAL) each recurse that deep, with parameters and locals on every level.

FUNCTION Main()
   LOCAL o := Walker():New(), bDown
   ? "function", Down( 1000000, 0 )
   ? "method", o:Down( 1000000 )
   bDown := {| n | IIf( n == 0, 0, Eval( bDown, n - 1 ) + 1 ) }
   ? "block", Eval( bDown, 1000000 )
   ? "back at", ProcName(), ProcLine()
RETURN NIL

STATIC FUNCTION Down( n, nAcc )
   LOCAL nHere := n % 3
   IF n == 0
      RETURN nAcc
   ENDIF
RETURN Down( n - 1, nAcc + nHere ) + 0

CLASS Walker
   METHOD Down( n )
ENDCLASS

METHOD Down( n ) CLASS Walker
   IF n == 0
      RETURN 0
   ENDIF
RETURN ::Down( n - 1 ) + 1
