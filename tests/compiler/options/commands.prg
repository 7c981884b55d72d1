// What cvc -p writes: commands and translations expanded, lines kept in their places.
#include "common.ch"
#command GREET <who> => QOut( "Hello, " + <who> )

PROCEDURE Main( cName )
   DEFAULT cName TO "world"
   GREET cName
   SET DATE BRITISH
   STORE 0 TO nA, nB
   ? ISNIL( cName ), nA
RETURN
