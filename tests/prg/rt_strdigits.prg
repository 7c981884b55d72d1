// STR's digit text, written with integer code where the value is a whole number of
// units of its last decimal and by printf otherwise: both must give the same text.
// Each value is shown with 0 to 11 decimals (past 9 always printf), with its own
// attributes and in a field too narrow for it; then runs of values across the point
// where the integer code gives way (2^50 units), negative values below one unit, and
// the display decimals of SET DECIMALS and of a fixed-decimals setting.

PROCEDURE Main()
   LOCAL aValues := { 0, 1, -1, 0.5, -0.5, 0.05, -0.05, 0.005, -0.005, 1.005, 2.675, ;
      1.115, 0.125, -0.125, 123.456, 99.995, -99.995, 0.1, 0.2, 0.3, 0.1 + 0.2, 1 / 3, ;
      2 / 3, -2 / 3, 1.1, 0.0000000001, -0.0000000001, 0.000000001, 0.0000000005, ;
      12345678.9, 2.5, -2.5, 1000000, 4294967296, -2147483648, 2147483647, ;
      9.999999999, 1000000000000000, 10000000000000000, -1000000000000000, ;
      2 ^ 49, 2 ^ 50, 2 ^ 53, 2 ^ 50 / 100, 2 ^ 50 / 1000 + 0.001, 2 ^ 63, -2 ^ 63, ;
      10 ^ 20, 1234567.125, -1234567.125 }
   LOCAL i, j, v, cLine

   FOR i := 1 TO Len( aValues )
      v := aValues[ i ]
      cLine := Str( i, 2 ) + ":"
      FOR j := 0 TO 11
         cLine += "[" + Str( v, 30, j ) + "]"
      NEXT
      QQOut( cLine + "[" + Str( v ) + "][" + Str( v, 4 ) + "][" + Str( v, 6, 2 ) + "]" + Chr( 10 ) )
   NEXT

   // Eighths, hundredths and tenths across zero: exact units and rounded ones.
   FOR i := -24 TO 24
      v := i / 8
      QQOut( Str( v, 9, 3 ) + Str( v, 9, 2 ) + Str( v, 9, 1 ) + Str( v ) + Str( i * 0.01, 8, 2 ) + ;
         Str( i * 0.1 ) + Str( i % 7 ) + Str( -i / 1000, 10, 4 ) + Chr( 10 ) )
   NEXT

   // A value of 2^50 - 1 units and its neighbours, at 1 and 3 decimals.
   FOR i := -2 TO 2
      v := ( 2 ^ 50 + i ) / 10
      QQOut( Str( v, 25, 1 ) + Str( v, 25, 2 ) + Str( ( 2 ^ 50 + i ) / 1000, 25, 3 ) + Chr( 10 ) )
   NEXT

   // Whole numbers in their own widths: from VAL (the width of the text), arithmetic,
   // the 32-bit bounds and a width too small for the digits.
   QQOut( "[" + Str( Val( "123" ) ) + "][" + Str( Val( "-5" ) ) + "][" + Str( Val( "0" ) ) + "][" + ;
      Str( Val( "  77" ) ) + "][" + Str( Val( "1234567890123" ) ) + "][" + Str( 7 * 6 ) + "][" + ;
      Str( -2147483647 - 1 ) + "][" + Str( 2147483647 ) + "][" + Str( 1000000000 ) + "][" + ;
      Str( -1000000000 ) + "][" + Str( Len( "abcd" ) ) + "][" + Str( Val( "12" ) * 1000 ) + "]" + Chr( 10 ) )

   SET DECIMALS TO 4
   QQOut( Str( 10 / 4 ) + Str( 1 / 3 ) + Str( -7 / 2 ) + Str( 7 % 3 ) + Chr( 10 ) )
   Set( 2, .T. )  // fixed decimals: every number shows SET DECIMALS places
   QQOut( Str( 5 ) + Str( -5 ) + Str( 10 / 4 ) + Str( 1.23456789 ) + Str( 3, 10, 1 ) + Chr( 10 ) )
   SET DECIMALS TO 9
   QQOut( Str( 1 / 7 ) + Str( -1 / 7 ) + Str( 1000 ) + Chr( 10 ) )
   SET DECIMALS TO 12
   QQOut( Str( 1 / 7 ) + Str( 2 ) + Chr( 10 ) )
RETURN
