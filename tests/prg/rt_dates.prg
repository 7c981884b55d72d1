// Dates and times: CTOD and DTOC under several date pictures and century pivots, DTOS,
// the names and parts of known dates, the empty date, the clock functions, and the
// argument errors.

PROCEDURE Main()
   LOCAL d, dEmpty := CToD( "" ), i, aCases, cTime

   // CTOD under the default picture and pivot 1900, then pivot 1950.
   aCases := { "12/24/01", "12/24/1999", "13/01/01", "", "02/29/00", "12//24/01", ;
               "1 2/24/01", "/12/24/01", "12-24-01", "99999999999/01/01", "12/24", "00/00/00" }
   FOR i := 1 TO Len( aCases )
      Show( "1900 CToD('" + aCases[ i ] + "')", DToS( CToD( aCases[ i ] ) ) )
   NEXT
   SET EPOCH TO 1950
   aCases := { "12/24/01", "12/24/49", "12/24/50", "02/29/00", "12/24/1999", "12/24/0049" }
   FOR i := 1 TO Len( aCases )
      Show( "1950 CToD('" + aCases[ i ] + "')", DToS( CToD( aCases[ i ] ) ) )
   NEXT

   d := CToD( "12/24/01" )
   Show( "DToC", DToC( d ) )
   Show( "DToC empty", DToC( dEmpty ) )
   Show( "DToS empty", DToS( dEmpty ) )
   Show( "d + 8", DToS( d + 8 ) )
   Show( "SToD", { DToS( SToD( "20011224" ) ), DToS( SToD( "20010229" ) ), DToS( SToD( "2001122" ) ), ;
                   DToS( SToD( "2001-1-1" ) ), DToS( SToD( 20011224 ) ), DToS( SToD( DToS( d ) ) ) } )

   // Other pictures: shown, and read back.
   aCases := { "dd.mm.yyyy", "yyyy-mm-dd", "dd mmmm yyyy", "DD/MM/YY", "yyyy-mm-dd hh:mm", ;
               "d/m/y", "mm/dd/yy mm", "ddd" }
   FOR i := 1 TO Len( aCases )
      SET DATE TO ( aCases[ i ] )
      Show( "'" + aCases[ i ] + "' DToC", DToC( d ) )
      Show( "'" + aCases[ i ] + "' back", DToS( CToD( DToC( d ) ) ) )
      Show( "'" + aCases[ i ] + "' empty", DToC( dEmpty ) )
   NEXT
   Set( 4, "dd mmmm yyyy" )
   Show( "'dd mmmm yyyy' CToD('24.12.01')", DToS( CToD( "24.12.01" ) ) )
   Set( 4, "dd.mm.yyyy" )
   Show( "'dd.mm.yyyy' CToD('24.12.2001')", DToS( CToD( "24.12.2001" ) ) )
   SET CENTURY OFF  // a country's picture follows the century
   SET DATE GERMAN
   Show( "GERMAN DToC", DToC( d ) )
   SET DATE AMERICAN
   Show( "AMERICAN DToC", DToC( d ) )

   // Weekdays, names and parts of known dates.
   aCases := { "01/01/00", "12/24/01", "12/31/99", "02/29/24" }
   FOR i := 1 TO Len( aCases )
      d := CToD( aCases[ i ] )
      Show( aCases[ i ], { DoW( d ), CDoW( d ), CMonth( d ), Year( d ), Month( d ), Day( d ) } )
   NEXT
   Show( "empty", { DoW( dEmpty ), CDoW( dEmpty ), CMonth( dEmpty ), Year( dEmpty ), Month( dEmpty ), Day( dEmpty ) } )
   d := dEmpty - 5
   Show( "negative", { DoW( d ), CDoW( d ), CMonth( d ), Year( d ), DToS( d ), DToC( d ) } )

   // The clock.
   cTime := Time()
   Show( "Time form", Len( cTime ) == 8 .AND. SubStr( cTime, 3, 1 ) == ":" .AND. SubStr( cTime, 6, 1 ) == ":" ;
         .AND. IsDigit( cTime ) .AND. IsDigit( SubStr( cTime, 2 ) ) .AND. IsDigit( SubStr( cTime, 4 ) ) ;
         .AND. IsDigit( SubStr( cTime, 5 ) ) .AND. IsDigit( SubStr( cTime, 7 ) ) .AND. IsDigit( SubStr( cTime, 8 ) ) )
   Show( "Seconds", Seconds() >= 0 .AND. Seconds() < 86400 )
   Show( "Date", ValType( Date() ) == "D" .AND. Year( Date() ) >= 2024 .AND. !Empty( Date() ) )

   // Argument errors.
   Show( "CToD(5)", Try( {|| CToD( 5 ) } ) )
   Show( "DToC('x')", Try( {|| DToC( "x" ) } ) )
   Show( "DToS(1)", Try( {|| DToS( 1 ) } ) )
   Show( "Year('x')", Try( {|| Year( "x" ) } ) )
   Show( "Month('x')", Try( {|| Month( "x" ) } ) )
   Show( "Day('x')", Try( {|| Day( "x" ) } ) )
   Show( "DoW('x')", Try( {|| DoW( "x" ) } ) )
   Show( "CMonth('x')", Try( {|| CMonth( "x" ) } ) )
   Show( "CDoW('x')", Try( {|| CDoW( "x" ) } ) )
   Show( "DToC('x') subst", Subst( {|| DToC( "x" ) } ) )
RETURN

#include "rt_common.ch"
