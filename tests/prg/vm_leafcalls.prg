// Calls of functions whose body is RETURN of one expression, and EVAL of blocks whose
// body is one assignment, and sends of methods that assign one instance variable and
// return Self, give what the full calls give: values, kinds, widths, errors
// raised inside the callee (with the callee's frame), the block's variables.
// (The expected output was made with fusing switched off.)

FUNCTION Main()
   LOCAL aValues, i, x, y, n, b, c, cWhere, o

   aValues := { 0, 1, -7, 32767, 2147483647, -2147483648, 1.5, -0.25, 12345678901, ;
                "ab", .T., NIL, CToD( "" ) }
   FOR i := 1 TO Len( aValues )
      x := aValues[ i ]
      Show( "Add(x,1)", Try( {|| Add( x, 1 ) } ) )
      Show( "Add(1,x)", Try( {|| Add( 1, x ) } ) )
      Show( "Add(x,x)", Try( {|| Add( x, x ) } ) )
      Show( "Add(x,x*2)", Try( {|| Add( x, x * 2 ) } ) )
      Show( "Same(x)", Try( {|| Same( x ) } ) )
      Show( "Less(x,3)", Try( {|| Less( x, 3 ) } ) )
      Show( "Mod7(x)", Try( {|| Mod7( x ) } ) )
      Show( "Nest(x,2,3)", Try( {|| Nest( x, 2, 3 ) } ) )
   NEXT

   // Missing and extra arguments, constants of each width, a body without parameters
   Show( "Add(5)", Try( {|| Add( 5 ) } ) )
   Show( "Add(5,6,7)", Add( 5, 6, 7 ) )
   Show( "Same(70000)", Same( 70000 ) )
   Show( "Same(7)", Same( 7 ) )
   Show( "Same(1.25)", Same( 1.25 ) )
   Show( "Add(70000,1)", Add( 70000, 1 ) )
   Show( "Three()", Three() )
   SET DECIMALS TO 0
   Show( "dec0 Mod7(-9)", Mod7( -9 ) )
   SET DECIMALS TO 2

   // In a loop, stored, dropped, pushed as an argument, inside a block (a detached local)
   n := 0
   FOR i := 1 TO 1000
      n := Add( n, i )
   NEXT
   Show( "sum", n )
   Add( n, 1 )
   Show( "nested", Add( Add( 1, 2 ), Add( n, 3 ) ) )
   b := {|| n := Add( n, 1 ) }
   Eval( b )
   Show( "in block", n )
   DO Add WITH 1, 2
   // the caller's line after a computed call on it
   ? "line", Add( 1, 2 ), ProcLine(), Add( n, 1 ), ProcLine()

   // An old return value that owns a string, then a computed call
   c := Upper( "text" )
   Show( "after string", Add( 2, 3 ) )

   // An error inside the callee is raised in its frame
   cWhere := ""
   y := ErrorBlock( {| e | cWhere := ProcName( 1 ) + " " + e:operation, Break( e ) } )
   BEGIN SEQUENCE
      Add( "x", 1 )
   END SEQUENCE
   ErrorBlock( y )
   ? "error in", cWhere

   // EVAL of one-assignment blocks
   n := 0
   b := {| x | n := n + x }
   FOR i := 1 TO 100
      Eval( b, i )
   NEXT
   Show( "block sum", n )
   Show( "block value", Eval( b, 0.5 ) )
   Show( "block n", n )
   Show( "block no arg", Try( {|| Eval( b ) } ) )
   Show( "block string", Try( {|| Eval( b, "s" ) } ) )
   n := "a"
   Show( "block concat", Eval( b, "b" ) )
   Show( "block n now", n )
   b := {| x | x := x * 2 }
   Show( "param store", Eval( b, 21 ) )
   b := {| x, y | n := x - y }
   Show( "two params", Eval( b, 10, 4 ) )
   Show( "n", n )
   Show( "not a block", Try( {|| Eval( 5, 1 ) } ) )

   // Sends of methods that assign one instance variable and return Self
   o := Counter():New()
   FOR i := 1 TO 100
      o:Inc( i )
   NEXT
   Show( "o:n", o:n )
   Show( "o:Inc(1):n", o:Inc( 1 ):n )
   Show( "same object", o:Inc( 0 ) == o )
   o:Put( 7 )
   Show( "put", o:n )
   o:Put( "text" )
   Show( "put text", o:n )
   Show( "inc text", Try( {|| o:Inc( 1 ) } ) )
   Show( "inc text text", o:Inc( "s" ):n )
   o:Put( 1 )
   Show( "inc no arg", Try( {|| o:Inc() } ) )
   Show( "inc computed", o:Inc( i * 2 ):n )
   o:Twice()
   Show( "twice", o:n )
   // one site, objects of three classes (one inherits Inc, one has its own)
   aValues := { Counter():New(), Sub():New(), Other():New(), Counter():New() }
   FOR i := 1 TO 12
      aValues[ ( i % 4 ) + 1 ]:Inc( i )
   NEXT
   FOR i := 1 TO 4
      ? "class", aValues[ i ]:ClassName(), aValues[ i ]:n
   NEXT
   x := NIL
   Show( "nil receiver", Try( {|| x:Inc( 1 ) } ) )
   cWhere := ""
   y := ErrorBlock( {| e | cWhere := ProcName( 1 ) + " " + e:operation, Break( e ) } )
   o:Put( .T. )
   BEGIN SEQUENCE
      o:Inc( 1 )
   END SEQUENCE
   ErrorBlock( y )
   ? "error in", cWhere
RETURN NIL

CLASS Counter
   DATA n INIT 0
   METHOD Inc( x )
   METHOD Put( x )
   METHOD Twice()
ENDCLASS

METHOD Inc( x ) CLASS Counter
   ::n := ::n + x
RETURN Self

METHOD Put( x ) CLASS Counter
   ::n := x
RETURN Self

METHOD Twice() CLASS Counter
   ::Inc( ::n )
RETURN Self

CLASS Sub FROM Counter
ENDCLASS

CLASS Other
   DATA n INIT 1000
   METHOD Inc( x )
ENDCLASS

METHOD Inc( x ) CLASS Other
   ::n := ::n - x
   ::n := ::n * 1
RETURN Self

STATIC FUNCTION Add( a, b )
RETURN a + b

STATIC FUNCTION Same( p )
RETURN p

STATIC FUNCTION Less( a, b )
RETURN a < b

STATIC FUNCTION Mod7( a )
RETURN a % 7

STATIC FUNCTION Nest( a, b, c )
RETURN a * ( b - c )

STATIC FUNCTION Three()
RETURN 1 + 2

STATIC FUNCTION Show( cWhat, x )
   IF ValType( x ) == "N"
      ? cWhat, ValType( x ), Str( x ), Len( Str( x ) )
   ELSE
      ? cWhat, ValType( x ), x
   ENDIF
RETURN NIL

// Evaluates the block; an error gives its subcode, operation and the arguments' types.
STATIC FUNCTION Try( bCode )
   LOCAL xResult, oErr, bOld := ErrorBlock( {| e | Break( e ) } ), i, cArgs := ""
   BEGIN SEQUENCE
      xResult := Eval( bCode )
   RECOVER USING oErr
      IF ValType( oErr:args ) == "A"
         FOR i := 1 TO Len( oErr:args )
            cArgs := cArgs + ValType( oErr:args[ i ] )
         NEXT
      ENDIF
      xResult := "error " + LTrim( Str( oErr:subCode ) ) + " " + oErr:operation + " " + cArgs
   END SEQUENCE
   ErrorBlock( bOld )
RETURN xResult
