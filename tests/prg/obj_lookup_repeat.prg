// Sends repeated across changes to the class's messages: an answer found once (or not
// found) must follow every later addition, modification, deletion and table growth.

PROCEDURE Main()
   LOCAL o := TProbe():New(), i, nBad := 0

   ? "before", o:Kind()
   ? "missing", Probe( o, "Later" )
   __ObjAddMethod( o, "Later", @Probe_Later() )
   ? "added", Probe( o, "Later" )
   __ObjModInline( o, "Kind", {| x | "other" } )
   ? "modified", o:Kind()
   __ObjDelMethod( o, "Later" )
   ? "deleted", Probe( o, "Later" )
   // Enough data members to grow the table several times, each read back at once
   // and the first ones again after every growth.
   FOR i := 1 TO 300
      __ObjAddData( o, "D" + LTrim( Str( i ) ) )
      __ObjSendMsg( o, "_D" + LTrim( Str( i ) ), i * 2 )
      IF __ObjSendMsg( o, "D" + LTrim( Str( i ) ) ) != i * 2 .OR. __ObjSendMsg( o, "D1" ) != 2 .OR. o:Kind() != "other"
         nBad++
      ENDIF
   NEXT
   ? "grown", nBad, o:D1, o:D150, o:D300, o:Kind()
   ? "send after delete", Probe( o, "Later" )
RETURN

STATIC FUNCTION Probe( o, cName )
   LOCAL xResult, bOld := ErrorBlock( {| e | Break( e ) } )
   BEGIN SEQUENCE
      xResult := __ObjSendMsg( o, cName )
   RECOVER USING xResult
      xResult := xResult:Description + " " + xResult:Operation
   END SEQUENCE
   ErrorBlock( bOld )
RETURN xResult

STATIC FUNCTION Probe_Later()
RETURN "later"

CLASS TProbe
   METHOD Kind() INLINE "first"
ENDCLASS
