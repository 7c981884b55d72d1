// Deep recursion that re-enters the machine from native code at every level: 100,000
// levels through EVAL, AEVAL, INLINE methods and a function called from a block all
// run to their end (the machine has a C stack of its own size, checked at each entry).

#define DEPTH 100000

PROCEDURE Main()
   LOCAL b, o, n := 0
   b := {| k | IIF( k > 0, Eval( b, k - 1 ) + 1, 0 ) }
   ? "Eval", Eval( b, DEPTH )
   b := {| k | IIF( k > 0, AEval( { k - 1 }, {| x | n += 1, Eval( b, x ) } ), NIL ) }
   Eval( b, DEPTH )
   ? "AEval", n
   o := TDeep():New()
   ? "INLINE", o:Down( DEPTH )
   ? "block and function", ViaBlock( DEPTH )
   // Each level a block handed to a method that evaluates it.
   ? "method and block", o:Apply( {| k | IIF( k > 0, o:Apply( NIL, k - 1 ) + 1, 0 ) }, DEPTH )
RETURN

FUNCTION ViaBlock( k )
RETURN IIF( k > 0, Eval( {| j | ViaBlock( j ) + 1 }, k - 1 ), 0 )

CLASS TDeep
   DATA bKeep
   METHOD New() INLINE Self
   METHOD Down( k ) INLINE IIF( k > 0, ::Down( k - 1 ) + 1, 0 )
   METHOD Apply( b, k )
ENDCLASS

METHOD Apply( b, k ) CLASS TDeep
   IF b != NIL
      ::bKeep := b
   ENDIF
RETURN Eval( ::bKeep, k )
