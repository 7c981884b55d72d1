// Codeblocks: parameters, locals captured by blocks that outlive their function,
// two blocks sharing one variable, blocks made inside blocks (reaching the function's
// locals and the outer block's parameters), statics and memory variables in blocks.

STATIC s_nBase := 1000

PROCEDURE Main()
   LOCAL n := 10, b, aPair, bAdd
   PRIVATE cName := "private"

   b := {| x, y | x + y }
   ? "parameters", Eval( b, 1, 2 ), ValType( Eval( {| x, y | y }, 1 ) )

   b := {|| n }
   n := 20
   ? "sees the later assignment", Eval( b )
   Eval( {|| n := 30 } )
   ? "assigned by a block", n

   aPair := MakePair( 5 )
   Eval( aPair[ 2 ], 6 )
   ? "getter after setter", Eval( aPair[ 1 ] )

   bAdd := Adder( 100 )
   ? "adder", Eval( bAdd, 1 ), Eval( bAdd, 2 )

   ? "block in a block", Nested()
   ? "outer parameter", Eval( Eval( {| a | {| b | a * b } }, 6 ), 7 )
   ? "three levels", Eval( Eval( Eval( {| a | {| b | {| c | a + b + c + n } } }, 1 ), 2 ), 3 )
   ? "static and memvar", Eval( {|| s_nBase + 1 } ), Eval( {|| cName } )
   ? "last value", Eval( {| x | x := x * 2, x + 1 }, 5 )
   ? "counter", Counter()
RETURN

FUNCTION MakePair( x )
RETURN { {|| x }, {| v | x := v } }

FUNCTION Adder( nStart )
   LOCAL nTotal := nStart
RETURN {| k | nTotal += k }

// The inner block is created while the outer one runs, and assigns the function's x.
FUNCTION Nested()
   LOCAL x := 1
   LOCAL bOuter := {|| {| v | x := v } }
   Eval( Eval( bOuter ), 5 )
RETURN x

FUNCTION Counter()
   LOCAL n := 0, bInc := {|| ++n }
   Eval( bInc )
   Eval( bInc )
   Eval( bInc )
RETURN n
