// The SET commands: CENTURY (through the date picture), DATE with a name or a picture
// (a country's picture has four year letters while the century is on), EXACT, DECIMALS
// and EPOCH, each a call of SET with its setting number.
PROCEDURE Main()
   ? Set( 4 )
   SET CENTURY ON
   ? Set( 4 )
   SET CENTURY ON
   ? Set( 4 )
   SET CENTURY OFF
   ? Set( 4 )
   SET DATE BRITISH
   ? Set( 4 )
   SET DATE TO "yyyy.mm.dd"
   ? Set( 4 )
   SET DATE TO JAPAN
   ? Set( 4 )
   SET DATE FORMAT TO "dd-mm-yyyy"
   ? Set( 4 )
   SET DATE FORMAT "yyyy/mm/dd"
   ? Set( 4 )
   SET EXACT ON
   ? Set( 1 ), "abc" = "ab"
   SET EXACT OFF
   ? Set( 1 ), "abc" = "ab"
   SET DECIMALS TO 4
   ? Set( 3 ), 1 / 3
   SET DECIMALS TO
   ? Set( 3 )
   SET EPOCH TO 1950
   ? Set( 5 )
RETURN
