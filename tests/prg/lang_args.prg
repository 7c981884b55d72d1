// The start procedure receives each of the program's arguments as one string, exactly
// as the shell passed it (blanks and quotes inside kept, an empty argument kept);
// run-time switches (//INFO and the others) are not passed.
PROCEDURE Main( c1, c2, c3, c4, c5, c6 )
   LOCAL aArgs := { c1, c2, c3, c4, c5, c6 }, i
   ? "count", PCount()
   FOR i := 1 TO Len( aArgs )
      ? i, ValType( aArgs[ i ] ), IIf( ValType( aArgs[ i ] ) == "C", "[" + aArgs[ i ] + "]", "" )
   NEXT
   ?
RETURN
