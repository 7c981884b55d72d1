// Constant folding gives exactly the run-time result: every operator and function cvc
// folds, over edge values (lang_fold_parity.gen writes the cases), compared as folded
// and as computed at run time from variables holding the same constants. The kind, the
// value and the display text (with its width and decimals) must agree; an error (a zero
// divisor) must be the same error. Only differences are printed. (The macro compiler's
// folding is its own, with the integer results and the "$" of an empty text it defines.)

#include "groups.ch"

STATIC nChecked := 0, nDiffer := 0

PROCEDURE Main()
   LOCAL i
   SET DECIMALS TO 4
   ErrorBlock( {| e | "error " + LTrim( Str( e:GenCode ) ) + "/" + LTrim( Str( e:SubCode ) ) } )
   FOR i := 0 TO CASE_GROUPS - 1
      Eval( &( "{|| Cases" + LTrim( Str( i ) ) + "() }" ) )
   NEXT
   ? "checked", nChecked, "differ", nDiffer
RETURN

STATIC PROCEDURE Check( cLabel, xFolded, xComputed )
   nChecked++
   IF !Same( xFolded, xComputed )
      nDiffer++
      ? cLabel + ":", Shown( xFolded ), "|", Shown( xComputed )
   ENDIF
RETURN

STATIC FUNCTION Same( x, y )
   IF ValType( x ) != ValType( y )
      RETURN .F.
   ENDIF
   IF ValType( x ) == "N"
      RETURN x == y .AND. Str( x ) == Str( y ) .AND. Transform( x, "" ) == Transform( y, "" )
   ENDIF
RETURN x == y .AND. Len( x ) == Len( y )

STATIC FUNCTION Shown( x )
   DO CASE
   CASE ValType( x ) == "N"
      RETURN "N[" + Str( x ) + "]"
   CASE ValType( x ) == "C"
      RETURN "C" + LTrim( Str( Len( x ) ) ) + "[" + x + "]"
   ENDCASE
RETURN ValType( x ) + "[" + IIF( ValType( x ) == "L", IIF( x, "T", "F" ), "?" ) + "]"

#include "cases.ch"
