// Macro evaluation: precedence and associativity, literals, calls with empty arguments,
// list expansion in arguments, indexes and array literals, a private created by a macro
// assignment, text substitution, short-circuit logic and IIF, codeblocks with parameters,
// compound assignments under the program's flag byte, and a function called by name.

MEMVAR cList, cName, cPair, nCount, lYes, lNo, cFunc, cVar, cPart, zNew

STATIC s_nCalls := 0

PROCEDURE Main()
   LOCAL aTexts, i, a, b, x
   PRIVATE cList := "1,2,3", cName := "World", cPair := "2,1", nCount := 0
   PRIVATE lYes := .T., lNo := .F., cFunc := "Twice", cVar := "nCount", cPart := "Coun"

   aTexts := { "2 ^ 3 ^ 2", "-2 ^ 2", ".NOT. 1 == 2", "10 - 4 - 3", "2 + 3 * 4", "(2 + 3) * 4", ;
               "2 * 3 + 4 * 5", "0x1F", "0xff + 1", "3000000000", "7 / 2", "6 / 3", "1 - -1", ;
               "'a' + [b] + " + '"c"', "'x' + [abc] == 'xabc'", "'ab' $ 'xaby'", ".T. .AND. .F. .OR. .T.", ;
               "{,}", "{}", "{ 10, 20, 30 }[ 2 ]", "IIF( .T., 'yes', 'no' )", "If( 1 > 2, 'a', 'b' )", ;
               "Chr( 65 ) + Chr( 66 )", "NIL == NIL", "5 % 3", "2 ** 10", "-(3 - 5)" }
   FOR i := 1 TO Len( aTexts )
      Show( aTexts[ i ], &( aTexts[ i ] ) )
   NEXT

   // Calls with empty arguments.
   Show( "Count( , )", &( "Count( , )" ) )
   Show( "Count()", &( "Count()" ) )
   Show( "Count( 1, , 3 )", &( "Count( 1, , 3 )" ) )

   // List expansion: arguments, indexes, array literals.
   Show( "Count( &cList )", Count( &cList ) )
   Show( "Sum3( &cList )", Sum3( &cList ) )
   a := { { 11, 12 }, { 21, 22 } }
   Show( "a[ &cPair ]", a[ &cPair ] )
   Show( "a[ &(" + '"2,1"' + ") ]", a[ &( "2,1" ) ] )
   Show( "{ &(" + '"1,2"' + "), 3 }", { &( "1,2" ), 3 } )
   Show( "{ &cList, &cPair }", { &cList, &cPair } )

   // A macro assignment creates a private of the calling function.
   MakeNew()
   Show( "zNew after MakeNew()", Type( "zNew" ) )

   // Text substitution in strings.
   Show( "substitution", "Hello &cName.!" )
   Show( "no substitution", "a & b &1 &" )
   Show( "macro text in a macro", &( "n" + Chr( 38 ) + "cPart.t" ) )

   // Short-circuit and IIF do not call the untaken side.
   s_nCalls := 0
   Show( "lNo .AND. Bump()", &( "lNo .AND. Bump()" ) )
   Show( "lYes .OR. Bump()", &( "lYes .OR. Bump()" ) )
   Show( "IIF( lYes, 1, Bump() )", &( "IIF( lYes, 1, Bump() )" ) )
   Show( "IIF( lNo, Bump(), 2 )", &( "IIF( lNo, Bump(), 2 )" ) )
   Show( "calls of Bump", s_nCalls )
   Show( "lYes .AND. Bump()", &( "lYes .AND. Bump()" ) )
   Show( "calls of Bump", s_nCalls )

   // Codeblocks with parameters.
   b := &( "{ | x, y | x * y + 1 }" )
   Show( "block", b )
   Show( "Eval( b, 6, 7 )", Eval( b, 6, 7 ) )
   Show( "missing parameter", Eval( &( "{ | x, y | y == NIL }" ), 1 ) )
   Show( "nested block", Eval( Eval( &( "{ || { | n | n + 100 } }" ) ), 5 ) )
   Show( "block body list", Eval( &( "{ | n | nCount := n, nCount * 2 }" ), 4 ) )
   Show( "nCount", nCount )

   // Compound assignments and increments (the program's flag byte allows them).
   nCount := 1
   Show( "nCount += 2", &( "nCount += 2" ) )
   Show( "nCount++", &( "nCount++" ) )
   Show( "nCount", nCount )
   &cVar := 10
   Show( "&cVar := 10", nCount )
   Show( "function by macro name", &cFunc( 21 ) )

   // The text "{ || Func1() }" calls a function that is known only by its name.
   x := Eval( &( "{ || Func1() }" ) )
   Show( "Func1 by name", x )
RETURN

FUNCTION Count()
RETURN PCount()

FUNCTION Sum3( a, b, c )
RETURN a + b + c

FUNCTION Bump()
   s_nCalls++
RETURN .T.

FUNCTION Twice( n )
RETURN n * 2

FUNCTION Func1()
RETURN "Hello from Func1"

STATIC PROCEDURE MakeNew()
   &( "zNew := 1" )
   Show( "zNew inside MakeNew()", Type( "zNew" ) )
RETURN

STATIC PROCEDURE Show( cLabel, xValue )
   QQOut( cLabel + ": " + Img( xValue ) + Chr( 10 ) )
RETURN

STATIC FUNCTION Img( xValue )
   LOCAL cType := ValType( xValue ), cOut, i
   DO CASE
   CASE cType == "C"
      cOut := '"' + xValue + '"'
   CASE cType == "N"
      cOut := LTrim( Str( xValue ) )
   CASE cType == "L"
      cOut := IIF( xValue, ".T.", ".F." )
   CASE cType == "A"
      cOut := "{"
      FOR i := 1 TO Len( xValue )
         cOut += IIF( i > 1, ", ", "" ) + Img( xValue[ i ] )
      NEXT
      cOut += "}"
   CASE cType == "B"
      cOut := "a block"
   OTHERWISE
      cOut := "NIL"
   ENDCASE
RETURN cOut
