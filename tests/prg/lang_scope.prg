// Declarations and their scoping: locals, parameters, function and file-wide statics
// (initialised once per module), static functions, PRIVATE, PUBLIC, PARAMETERS,
// MEMVAR, PRIVATE &name, undeclared names, and DO ... WITH passing plain variables by
// reference.

STATIC s_nCalls := 100
MEMVAR gCount

PROCEDURE Main()
   LOCAL x := 1, y := 2, aList[ 3 ], aGrid[ 2, 3 ]
   LOCAL z = 3

   ? "locals", x, y, z
   ? "arrays", Len( aList ), Len( aGrid ), Len( aGrid[ 2 ] ), ValType( aList[ 1 ] )

   ? "counter", Counter(), Counter(), Counter()
   ? "statics initialised from statics", FromStatics()
   ? "file-wide static", s_nCalls
   Bump()
   Bump()
   ? "after two bumps", s_nCalls

   Swap( @x, @y )
   ? "swapped by reference", x, y
   DO Twice WITH x
   ? "DO WITH passes by reference", x
   DO Twice WITH ( x )
   ? "a parenthesised argument is a value", x
   DO Twice WITH @x
   ? "DO WITH @x", x
   x := 4
   ? "by value", ByValue( x ), x

   PUBLIC gCount := 1
   Outer()
   ? "public after Outer", gCount

   Params( "a", "b" )
   undecl := "made here"
   ? "undeclared", undecl
   ? "static function", Hidden()
   Dynamic( "cDyn" )
RETURN

// PRIVATE &name declares the variable whose name the variable holds.
PROCEDURE Dynamic( cName )
   PRIVATE &cName := "named at run time"
   ? "PRIVATE &name", M->cDyn
RETURN

// A function static keeps its value between calls; its initialiser runs once.
FUNCTION Counter()
   STATIC nCount := 0
   nCount++
RETURN nCount

PROCEDURE Bump()
   s_nCalls += 1
RETURN

PROCEDURE Swap( a, b )
   LOCAL t := a
   a := b
   b := t
RETURN

PROCEDURE Twice( n )
   n := n * 2
RETURN

FUNCTION ByValue( n )
   n := n + 1000
RETURN n

// A private hides the public while this function and the ones it calls run.
PROCEDURE Outer()
   PRIVATE gCount := 50, cNote = "'=' initialises too"
   Inner()
   ? "private in Outer", gCount, cNote
RETURN

PROCEDURE Inner()
   ? "Inner sees", gCount
   gCount++
RETURN

PROCEDURE Params()
   PARAMETERS p1, p2
   ? "PARAMETERS", p1, p2
RETURN

STATIC FUNCTION Hidden()
RETURN "hidden"

// A function static's initialiser sees the statics of its own function (and not a
// static of the same name in another function) and the file-wide ones.
FUNCTION FromStatics()
   STATIC nCount := 7, nNext := nCount + 1, nFile := s_nCalls + 1
RETURN Str( nNext, 2 ) + Str( nFile, 4 )
