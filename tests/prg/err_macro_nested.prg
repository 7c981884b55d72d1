// A macro that runs another macro and then meets an error: the error reaches the error
// block as any other (its value substitutes, BREAK leaves), and the macro handlers that
// were installed around the inner texts are gone, so later errors find their way too.

MEMVAR cTwo, cDiv, cNone, cInner, cAmp

PROCEDURE Main()
   LOCAL aTexts, i, x
   PRIVATE cAmp := Chr( 38 )  // built at run time: a literal "&name" is substituted
   PRIVATE cTwo := "2", cDiv := "1/0", cNone := "NoSuchFunc( 1 )", cInner := "F() + 1/0"

   aTexts := { cAmp + "cTwo + 1/0", "F() + 1/0", cAmp + "cNone", cAmp + "cDiv + 1/0", ;
               cAmp + "( cAmp + 'cTwo' ) + 1/0", "G() + 1/0", cAmp + "cInner", ;
               "Eval( {|| " + cAmp + "cTwo } ) + 1/0", "Type( cAmp + 'cDiv' ) + 1/0" }
   ErrorBlock( {| e | Report( e ), IIF( e:CanSubstitute, 0, .F. ) } )
   FOR i := 1 TO Len( aTexts )
      ? aTexts[ i ]
      x := &( aTexts[ i ] )
      ? "  substituted:", x
   NEXT
   ErrorBlock( {| e | Report( e ), Break( e ) } )
   FOR i := 1 TO Len( aTexts )
      x := "none"
      ? aTexts[ i ]
      BEGIN SEQUENCE
         x := &( aTexts[ i ] )
      RECOVER
         x := "recovered"
      END SEQUENCE
      ? "  break:", x
   NEXT
   // After all of that, an error outside any macro still reaches the error block.
   BEGIN SEQUENCE
      x := 1 / 0
   END SEQUENCE
   ? "done"
RETURN

FUNCTION F()
RETURN &( "40 + 2" )

// A macro whose error is substituted inside the function, then the caller's error.
FUNCTION G()
   LOCAL bOld := ErrorBlock( {| e | 7 } ), x
   x := &( "1/0" )
   ErrorBlock( bOld )
RETURN x

STATIC PROCEDURE Report( e )
   ? "  error:", e:Description, e:Operation
RETURN
