// The Corvina side of the interoperability checks: writes the tables the other
// programs then read (the same records as cases.py).
PROCEDURE Main()
   LOCAL aSizes := { 0, 5, 510, 511, 512, 2000, 100000 }, i
   DbCreate( "cvw", { { "NAME", "C", 10, 0 }, { "AMT", "N", 7, 2 }, { "DAY", "D", 8, 0 }, ;
                      { "OK", "L", 1, 0 }, { "NOTE", "M", 10, 0 } } )
   DbUseArea( .T., , "cvw" )
   FOR i := 0 TO Len( aSizes ) - 1
      DbAppend()
      FIELD->NAME := "cv" + LTrim( Str( i ) )
      FIELD->AMT := i * 1.5 - 2
      FIELD->DAY := SToD( "202001" + StrZero( i + 1, 2 ) )
      FIELD->OK := i % 2 == 0
      FIELD->NOTE := Replicate( Chr( 65 + i ), aSizes[ i + 1 ] )
   NEXT
   DbGoTo( 3 )
   DbDelete()
   DbCloseArea()
   DbCreate( "cvwide", { { "TEXT", "C", 300, 0 }, { "N", "N", 5, 0 } } )
   DbUseArea( .T., , "cvwide" )
   DbAppend()
   FIELD->TEXT := Replicate( "abc", 100 )
   FIELD->N := 42
   DbCloseArea()
RETURN
