// Calls as a program sees them: the call-stack functions at several levels, the
// argument count, messages to values that are not objects and to NIL, EVAL with
// arguments, and an undefined function answered by the error block.

PROCEDURE Main()
   LOCAL n := 5, u := NIL, b, oldError, x
   Outer( 1, "two" )
   ? "CLASSNAME of 5:", n:ClassName(), n:Clas()
   ? "CLASSNAME of a string:", "s":ClassName()
   ? "CLASSNAME of NIL:", u:ClassName(), u:Cla()
   ? "message to NIL calls the function:", u:Shout( "a", "b" )
   b := {| p, q | p + q }
   ? "EVAL with arguments:", Eval( b, 2, 3 ), Eval( b, "x", "y" )
   ? "block's PROCNAME:", Eval( {|| ProcName() } )
   oldError := ErrorBlock( {| e | e:Description + " " + e:Operation + " " + ;
                                  LTrim( Str( Len( e:Args ) ) ) } )
   x := NoSuchFunction( 1, 2, 3 )
   ? "undefined function:", x
   x := n:Cla()
   ? "no method:", x
   ErrorBlock( oldError )
RETURN

PROCEDURE Outer( a, b )
   Inner( "x" )
RETURN

PROCEDURE Inner( c )
   LOCAL i
   FOR i := 0 TO 3
      ? "level", LTrim( Str( i ) ), "[" + ProcName( i ) + "]", ProcLine( i )
   NEXT
   ? "PCOUNT:", PCount()
RETURN

FUNCTION Shout( a, b )
RETURN "!" + a + b
