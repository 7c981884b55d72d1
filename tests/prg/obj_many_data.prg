// A class whose DATA members its message table cannot hold (each member takes two
// messages; the table holds 65,499) is refused when it is created, with "Limit
// exceeded" naming the limit, instead of losing the members past it, which surfaced
// only when one was used. A class of 2,000 members has them all. The classes are
// written by obj_many_data.gen.

PROCEDURE Main()
   LOCAL o, i, nSum := 0
   o := TMany():New()
   FOR i := 0 TO 1999
      nSum += __ObjSendMsg( o, "d" + LTrim( Str( i ) ) )
   NEXT
   ? "2,000 members", o:d0, o:d1999, nSum
   ErrorBlock( {| e | QOut( " ", e:SubSystem, e:GenCode, e:SubCode, e:Description, e:Operation ), ;
                      IIF( e:CanDefault, .F., Break( e ) ) } )
   BEGIN SEQUENCE
      ? "33,000 members"
      o := TTooMany():New()
      ? "made", ValType( o )
   END SEQUENCE
RETURN

#include "classes.ch"
