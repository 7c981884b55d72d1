// A chain of 1,000 classes, each derived from the one before (written by
// obj_deep_chain.gen): every data member, inherited or own, and the root's methods are
// reached from the deepest class, and the class tables stay in proportion to the
// messages they hold (the weak message hash put many names in one bucket, and each table
// grew for them up to its largest size, 2.6 MB, in every class: 2.7 GB in all).

PROCEDURE Main()
   LOCAL o := TLevel999():New(), i, nSum := 0
   FOR i := 0 TO 999
      nSum += __ObjSendMsg( o, "d" + LTrim( Str( i ) ) )
   NEXT
   ? "data", o:d0, o:d500, o:d999, nSum
   ? "method", o:Depth(), o:ClassName()
   o:d999 := "changed"
   ? "assign", o:d999, TLevel999():New():d999
   ? "memory", IIF( Memory( 1001 ) < 500 * 1024 * 1024, "in proportion", "LARGE " + LTrim( Str( Memory( 1001 ) ) ) )
RETURN

#include "chain.ch"
