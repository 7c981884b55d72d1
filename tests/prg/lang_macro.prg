// The macro operator: &name, &name. inside a name, &( expr ), a macro as a function
// name, as an array element and as an assignment target, and text substitution in a
// string literal.

MEMVAR cVar, cFunc, nValue, cPart, cTarget, cAlias

PROCEDURE Main()
   LOCAL a
   PRIVATE cVar := "nValue", nValue := 42, cFunc := "Double", cPart := "Val"
   PRIVATE cTarget := "cTarget"

   ? "&name", &cVar
   ? "&( expr )", &( "nValue + 1" )
   ? "&name.", &cVar.
   ? "name with a macro part", n&cPart.ue
   ? "function name", &cFunc( 21 )
   a := { &cVar, 1 }
   ? "array element", a[ 1 ], Len( a )
   &cVar := 7
   ? "assigned through a macro", nValue
   ? "text substitution: &cFunc and &cVar."
   ? "codeblock from text", Eval( &( "{|| nValue * 3 }" ) )
RETURN

FUNCTION Double( n )
RETURN n * 2
