// Number and text conversion: STR widths, decimals, rounding and overflow; STRZERO's
// sign; VAL's scan and display attributes; the binary packers; VALTYPE; WORD.

PROCEDURE Main()
   LOCAL n

   // STR: width, decimals, rounding half away from zero, overflow.
   Show( "Str(10)", Str( 10 ) )
   Show( "Str(1.5)", Str( 1.5 ) )
   Show( "Str(1.5,5,1)", Str( 1.5, 5, 1 ) )
   Show( "Str(3,5)", Str( 3, 5 ) )
   Show( "Str(123456,3)", Str( 123456, 3 ) )
   Show( "Str(99999,4)", Str( 99999, 4 ) )
   Show( "Str(2.5,3)", Str( 2.5, 3 ) )
   Show( "Str(-2.5,3)", Str( -2.5, 3 ) )
   Show( "Str(0.5,1)", Str( 0.5, 1 ) )
   Show( "Str(-0.4,3)", Str( -0.4, 3 ) )
   Show( "Str(0.125,5,2)", Str( 0.125, 5, 2 ) )
   Show( "Str(-1.25,8,1)", Str( -1.25, 8, 1 ) )
   Show( "Str(3.14159,6,2)", Str( 3.14159, 6, 2 ) )
   Show( "Str(1234.5678,10,2)", Str( 1234.5678, 10, 2 ) )
   Show( "Str(10,5,2)", Str( 10, 5, 2 ) )
   Show( "Str(5,0)", Str( 5, 0 ) )
   Show( "Str(5,4,-1)", Str( 5, 4, -1 ) )
   Show( "Str(5,3,2) no room", Str( 5, 3, 2 ) )
   Show( "Str(5,2,2) no room", Str( 5, 2, 2 ) )
   Show( "Str(1.5,,0)", Str( 1.5, NIL, 0 ) )
   Show( "Str('x')", Try( {|| Str( "x" ) } ) )
   Show( "Str(1,'x')", Try( {|| Str( 1, "x" ) } ) )
   Show( "Str('x') subst", Subst( {|| Str( "x" ) } ) )

   // STRZERO: leading zeros, the sign in front.
   Show( "StrZero(12,5)", StrZero( 12, 5 ) )
   Show( "StrZero(-5,5)", StrZero( -5, 5 ) )
   Show( "StrZero(3.5,6,2)", StrZero( 3.5, 6, 2 ) )
   Show( "StrZero(-1.5,7,1)", StrZero( -1.5, 7, 1 ) )
   Show( "StrZero(123456,3)", StrZero( 123456, 3 ) )
   Show( "StrZero(7)", StrZero( 7 ) )
   Show( "StrZero()", StrZero() )
   Show( "StrZero(1,2,3,4)", StrZero( 1, 2, 3, 4 ) )
   Show( "StrZero('x')", Try( {|| StrZero( "x" ) } ) )

   // VAL: the value, and its width and decimals as STR shows them.
   Show( "Val('1.5')", Val( "1.5" ) )
   Show( "Val('-.5')", Val( "-.5" ) )
   Show( "Val('.5')", Val( ".5" ) )
   Show( "Val('5.')", Val( "5." ) )
   Show( "Val('')", Val( "" ) )
   Show( "Val('  12.50')", Val( "  12.50" ) )
   Show( "Val('abc')", Val( "abc" ) )
   Show( "Val('-0')", Val( "-0" ) )
   Show( "Val('12abc')", Val( "12abc" ) )
   Show( "Val('1e5')", Val( "1e5" ) )
   Show( "Val('+7')", Val( "+7" ) )
   Show( "Val('  -3.25xyz')", Val( "  -3.25xyz" ) )
   Show( "Val('123456789012')", Val( "123456789012" ) )
   Show( "Val('0.29') == 0.29", Val( "0.29" ) == 0.29 )
   Show( "Val('1.005') == 1.005", Val( "1.005" ) == 1.005 )
   Show( "Val(5)", Try( {|| Val( 5 ) } ) )

   // The binary packers, little-endian; short strings count missing bytes as 0.
   Show( "Bin2I(I2Bin(-2))", Bin2I( I2Bin( -2 ) ) )
   Show( "Bin2I(I2Bin(65537))", Bin2I( I2Bin( 65537 ) ) )
   Show( "Bin2I(Chr(255))", Bin2I( Chr( 255 ) ) )
   Show( "Bin2I(Chr(0)+Chr(128))", Bin2I( Chr( 0 ) + Chr( 128 ) ) )
   Show( "Bin2I(5)", Bin2I( 5 ) )
   Show( "Bin2L(L2Bin(-100000))", Bin2L( L2Bin( -100000 ) ) )
   Show( "Bin2L(Chr(1))", Bin2L( Chr( 1 ) ) )
   Show( "Bin2L(Chr(1)+Chr(2)+Chr(3))", Bin2L( Chr( 1 ) + Chr( 2 ) + Chr( 3 ) ) )
   Show( "Bin2L('')", Bin2L( "" ) )
   Show( "Bin2L(.T.)", Bin2L( .T. ) )
   n := L2Bin( 70000 )
   Show( "L2Bin(70000)", Bytes( n ) )
   Show( "I2Bin(258)", Bytes( I2Bin( 258 ) ) )
   Show( "I2Bin('x')", Bytes( I2Bin( "x" ) ) )
   Show( "L2Bin(NIL)", Bytes( L2Bin( NIL ) ) )

   // VALTYPE and WORD.
   Show( "ValType", ValType( 1 ) + ValType( "a" ) + ValType( .T. ) + ValType( NIL ) + ;
         ValType( {} ) + ValType( {|| 1 } ) + ValType( Date() ) + ValType( ErrorNew() ) )
   Show( "Word(3.7)", Word( 3.7 ) )
   Show( "Word('x')", Try( {|| Word( "x" ) } ) )
RETURN

// The codes of a string's bytes.
STATIC FUNCTION Bytes( c )
   LOCAL cOut := "", i
   FOR i := 1 TO Len( c )
      IF i > 1
         cOut += " "
      ENDIF
      cOut += LTrim( Str( Asc( SubStr( c, i, 1 ) ) ) )
   NEXT
RETURN cOut

#include "rt_common.ch"
