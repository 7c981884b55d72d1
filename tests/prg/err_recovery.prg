// What the error block's answer does: a retry repeats the operation (and counts in
// Tries), a substitute becomes the failed operation's value, a break leaves through
// the sequence; the error object the block receives for each.

STATIC s_aTries

PROCEDURE Main()
   LOCAL bOld, x, e, n1 := 1, n5 := 5, n7 := 7, n10 := 10, n0 := 0, cA := "a"

   // Retry: reading a variable that does not exist; the third launch creates it.
   s_aTries := {}
   bOld := ErrorBlock( {| e | RetryBlock( e ) } )
   x := ZZNEWVAR
   ErrorBlock( bOld )
   Show( "retried read", x )
   Show( "Tries seen by the block", s_aTries )

   // Substitution: undefined function, operators, a message without method.
   ErrorBlock( {| e | SubstBlock( e ) } )
   Show( "undefined function gives the substitute", NoSuchFunc( 1 ) + 1 )
   Show( "1 + 'a' gives the substitute", n1 + cA )
   Show( "zero divisor gives the substitute", n10 / n0 )
   Show( "message to a number", n5:Frob() )
   ErrorBlock( bOld )

   // Default: a file that cannot be created; the raiser carries on without it.
   s_aTries := {}
   ErrorBlock( {| e | AAdd( s_aTries, ErrText( e ) ), AAdd( s_aTries, { e:CanRetry, e:CanDefault } ), .F. } )
   Set( 19, "/nonexistent-dir/zz/alt" )
   ErrorBlock( bOld )
   Show( "default taken", s_aTries )

   // Break: the sequence receives the value given to Break.
   ErrorBlock( {| e | Break( "broken " + e:Operation ) } )
   BEGIN SEQUENCE
      x := NoSuchFunc()
      Show( "not reached", x )
   RECOVER USING x
      Show( "break", x )
   END SEQUENCE
   ErrorBlock( bOld )

   // The block can inspect and keep the error object.
   ErrorBlock( {| o | e := o, 0 } )
   x := n7 % n0
   ErrorBlock( bOld )
   Show( "kept error", ErrText( e ) )
   Show( "its arguments", e:Args )
   Show( "its flags", { e:CanDefault, e:CanRetry, e:CanSubstitute } )
   Show( "value", x )

RETURN

STATIC FUNCTION RetryBlock( e )
   MEMVAR ZZNEWVAR

   AAdd( s_aTries, e:Tries )
   IF e:Tries == 2
      __mvPublic( "ZZNEWVAR" )
      ZZNEWVAR := "created"
   ENDIF

RETURN e:CanRetry

STATIC FUNCTION SubstBlock( e )
   QQOut( "  block: " + ErrText( e ) + Chr( 10 ) )
   IF e:GenCode == 12
      RETURN 41
   ENDIF
RETURN "sub " + LTrim( Str( e:SubCode ) )

#include "obj_show.ch"
