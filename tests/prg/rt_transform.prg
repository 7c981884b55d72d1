// TRANSFORM: function flags and template characters for numbers, strings, dates and
// logicals.

PROCEDURE Main()
   LOCAL d := CToD( "12/24/2001" ), i
   LOCAL aCases := { ;
      { 1234.5,     "9,999.99" }, ;
      { 1234.5,     "@E 9,999.99" }, ;
      { -5,         "@( 999" }, ;
      { -123,       "@( 999" }, ;
      { 0,          "@Z 999" }, ;
      { 5,          "@Z 999" }, ;
      { 5,          "@C 999" }, ;
      { -5,         "@C 999" }, ;
      { -5,         "@X 999" }, ;
      { 5,          "@X 999" }, ;
      { 12,         "$$$$" }, ;
      { 12,         "****" }, ;
      { 5551234,    "@R 999-9999" }, ;
      { -5,         "@L 9999" }, ;
      { 42,         "@L 99999" }, ;
      { 1234.5,     "@B 99999999" }, ;
      { 0.125,      "9.99" }, ;
      { 2.5,        "9" }, ;
      { 1.5,        "99.99.99" }, ;
      { 1234567,    "9,999" }, ;
      { 1234.5,     NIL }, ;
      { 7,          "@S2 9999" }, ;
      { "abc",      "@!" }, ;
      { "abcdef",   "@S3" }, ;
      { "abc",      "@S" }, ;
      { "5551234",  "@R 999-9999" }, ;
      { "5551234",  "999-9999" }, ;
      { "abc",      "@R (XXX)" }, ;
      { "abc",      "!XX" }, ;
      { "abc",      "@! XX" }, ;
      { "tfy",      "YYY" }, ;
      { "20011224", "@D" }, ;
      { "20011224", "@DR" }, ;
      { "abc",      "" }, ;
      { "  ab",     "@B" }, ;
      { .T.,        "Y" }, ;
      { .F.,        "Y" }, ;
      { .T.,        "L" }, ;
      { .F.,        NIL }, ;
      { .T.,        "@R X=" }, ;
      { d,          "" }, ;
      { d,          "@E" }, ;
      { d,          "@D 999" }, ;
      { CToD( "" ), NIL } }

   FOR i := 1 TO Len( aCases )
      Show( Label( aCases[ i ] ), Transform( aCases[ i, 1 ], aCases[ i, 2 ] ) )
   NEXT

   // A four-letter year in the picture sets the century flag.
   Set( 4, "mm/dd/yyyy" )
   Show( "century @E", Transform( d, "@E" ) )
   Set( 4, "mm/dd/yy" )

   Show( "array", Try( {|| Transform( {}, "" ) } ) )
   Show( "picture 5", Try( {|| Transform( 1, 5 ) } ) )
   Show( "NIL subst", Subst( {|| Transform( NIL, "9" ) } ) )
RETURN

STATIC FUNCTION Label( aCase )
   LOCAL cPicture := "NIL"
   IF aCase[ 2 ] != NIL
      cPicture := '"' + aCase[ 2 ] + '"'
   ENDIF
   IF ValType( aCase[ 1 ] ) == "N"
      RETURN LTrim( Str( aCase[ 1 ] ) ) + " " + cPicture
   ENDIF
RETURN Img( aCase[ 1 ] ) + " " + cPicture

#include "rt_common.ch"
