// Garbage in cycles is collected while a batch program runs, without CV_GCALL: the
// machine collects once the bytes in use pass a trigger that grows with what stays
// live. 100,000 self-referencing arrays of 1,000 elements (2.4 GB in all) run under an
// address-space cap of 2 GB (gc_cycles.ulimit) and the peak stays far below it; so do
// cycles made inside a block that AEVAL runs, cycles through codeblocks, and objects
// that refer to themselves. What the program still holds survives every collection.

#define ROUNDS 100000

PROCEDURE Main()
   LOCAL a, i, b, o, aKeep := {}, nPeak := 0

   FOR i := 1 TO ROUNDS
      a := Array( 1000 )
      a[ 1 ] := a
      IF i % 10000 == 0
         AAdd( aKeep, a )   // held: must survive
      ENDIF
      nPeak := Max( nPeak, Memory( 1001 ) )
   NEXT
   ? "arrays", Len( aKeep ), aKeep[ 3 ][ 1 ] == aKeep[ 3 ], Small( nPeak )

   nPeak := 0
   AEval( Array( ROUNDS / 10 ), {|| a := Array( 1000 ), a[ 2 ] := { a }, nPeak := Max( nPeak, Memory( 1001 ) ) } )
   ? "inside AEval", Small( nPeak )

   nPeak := 0
   FOR i := 1 TO ROUNDS / 10
      a := Array( 1000 )
      b := {|| a }       // the block's detached local holds the array, the array the block
      a[ 1 ] := b
      nPeak := Max( nPeak, Memory( 1001 ) )
   NEXT
   ? "blocks", ValType( Eval( a[ 1 ] ) ), Small( nPeak )

   nPeak := 0
   FOR i := 1 TO ROUNDS / 10
      o := TNode():New()
      o:oNext := o
      o:aData := Array( 1000 )
      nPeak := Max( nPeak, Memory( 1001 ) )
   NEXT
   ? "objects", o:oNext == o, Small( nPeak )
   ? "kept", Len( aKeep[ 10 ] ), aKeep[ 10 ][ 1 ][ 1 ][ 1 ] == aKeep[ 10 ]
RETURN

// The bytes in use stayed well below the 2.4 GB a run without collections reaches.
STATIC FUNCTION Small( nBytes )
RETURN IIF( nBytes < 200 * 1024 * 1024, "small", "LARGE " + LTrim( Str( nBytes ) ) )

CLASS TNode
   DATA oNext
   DATA aData
   METHOD New() INLINE Self
ENDCLASS
