// STUFF, ISUPPER, ISLOWER, SOUNDEX, HARDCR and MEMOTRAN: their edge cases (wrong types,
// empty texts, positions outside the text, negative counts).
PROCEDURE Main()
   LOCAL aCases, i, cSoft := "one" + Chr( 141 ) + Chr( 10 ) + "two" + Chr( 13 ) + Chr( 10 ) + "three"

   ? "STUFF"
   aCases := { { "abcdef", 3, 2, "XY" }, { "abcdef", 1, 0, ">" }, { "abcdef", 0, 1, "*" }, ;
               { "abcdef", -5, 1, "*" }, { "abcdef", 7, 0, "!" }, { "abcdef", 99, 3, "!" }, ;
               { "abcdef", 4, 99, "" }, { "abcdef", 4, -2, "+" }, { "", 1, 1, "new" }, ;
               { "abcdef", 2, 2, NIL }, { 12, 1, 1, "x" }, { "abc", "2", 1, "x" } }
   FOR i := 1 TO Len( aCases )
      ? "", Show( aCases[ i ] ), "->", "[" + Stuff( aCases[ i ][ 1 ], aCases[ i ][ 2 ], aCases[ i ][ 3 ], aCases[ i ][ 4 ] ) + "]"
   NEXT

   ? "ISUPPER / ISLOWER"
   aCases := { "Abc", "abc", "1A", "", " a", "Z", "z", 65, NIL, Chr( 200 ) }
   FOR i := 1 TO Len( aCases )
      ?? "", IsUpper( aCases[ i ] ), IsLower( aCases[ i ] )
   NEXT

   ? "SOUNDEX"
   aCases := { "Robert", "Rupert", "Rubin", "Ashcraft", "Tymczak", "Pfister", "Honeyman", "lee", "A", "", ;
               "123", "o'Hara", 42 }
   FOR i := 1 TO Len( aCases )
      ?? "", "[" + SoundEx( aCases[ i ] ) + "]"
   NEXT

   ? "HARDCR", StrTran( StrTran( HardCR( cSoft ), Chr( 13 ), "<13>" ), Chr( 10 ), "<10>" ), ;
     "[" + HardCR( "" ) + "]", "[" + HardCR( 1 ) + "]", ;
     Len( HardCR( Chr( 141 ) ) ), Asc( HardCR( Chr( 141 ) ) )
   ? "MEMOTRAN", MemoTran( cSoft ), MemoTran( cSoft, "|", "_" ), MemoTran( cSoft, "", "" ), ;
     MemoTran( cSoft, "<>", "[]" ), "[" + MemoTran( NIL ) + "]", Len( MemoTran( "a" + Chr( 13 ) + "b" ) )
   ?
RETURN

STATIC FUNCTION Show( a )
   LOCAL c := "", i
   FOR i := 1 TO Len( a )
      c += IIf( i > 1, ",", "" ) + Text( a[ i ] )
   NEXT
RETURN c

STATIC FUNCTION Text( x )
   DO CASE
   CASE ValType( x ) == "C"
      RETURN '"' + x + '"'
   CASE ValType( x ) == "N"
      RETURN LTrim( Str( x ) )
   ENDCASE
RETURN "NIL"
