// The operators' errors: for each operator with operands it cannot take, the generic
// code, subcode, operation, arguments and whether a substitute is accepted; the zero
// divisor errors 5/1340 and 5/1341 with a substituting block.

PROCEDURE Main()
   LOCAL n1 := 1, n0 := 0, n7 := 7, cA := "a", lT := .T., xNil, cX := "x", bOld, aCases, n, e

   aCases := { ;
      { "unary -", {|| -cA } }, ;
      { "+", {|| n1 + cA } }, ;
      { "-", {|| n1 - cA } }, ;
      { "*", {|| cA * n1 } }, ;
      { "/", {|| n1 / cA } }, ;
      { "/ NIL", {|| n1 / xNil } }, ;
      { "%", {|| lT % n1 } }, ;
      { "++", {|| cX++ } }, ;
      { "--", {|| lT-- } }, ;
      { "^", {|| cA ^ n1 } }, ;
      { "==", {|| n1 == cA } }, ;
      { "=", {|| cA = n1 } }, ;
      { "<>", {|| n1 <> cA } }, ;
      { "<", {|| xNil < n0 } }, ;
      { "<=", {|| lT <= n1 } }, ;
      { ">", {|| cA > n1 } }, ;
      { ">=", {|| n1 >= lT } }, ;
      { ".NOT.", {|| .NOT. n1 } }, ;
      { "$", {|| n1 $ cA } } }

   FOR n := 1 TO Len( aCases )
      e := Catch( aCases[ n ][ 2 ] )
      IF IsError( e )
         QQOut( aCases[ n ][ 1 ] + ": " + ErrText( e ) + " args " + ToText( e:Args ) + ;
                " subst " + ToText( e:CanSubstitute ) + Chr( 10 ) )
      ELSE
         Show( aCases[ n ][ 1 ] + " gave no error", e )
      ENDIF
   NEXT

   bOld := ErrorBlock( {| e | IIF( e:GenCode == 5, 99, Break( e ) ) } )
   Show( "7 / 0 substituted", n7 / n0 )
   Show( "7 % 0 substituted", n7 % n0 )
   Show( "used in an expression", ( n7 / n0 ) + 1 )
   ErrorBlock( bOld )
   e := Catch( {|| n7 / n0 } )
   Show( "5/1340", ErrText( e ) )
   Show( "its arguments", e:Args )
   Show( "substitutable", e:CanSubstitute )
   e := Catch( {|| n7 % n0 } )
   Show( "5/1341", ErrText( e ) )
   Show( "its arguments", e:Args )

RETURN

#include "obj_show.ch"
