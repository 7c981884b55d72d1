// Broken statements: each error is reported with its line, and compilation goes on.
PROCEDURE Main()
   LOCAL a := 1

   a := ( 1 + 2
   IF a > 1
      a++
   ENDDO
   x := 1 +
   FOR i := 1 10
   NEXT
   EXIT
   LOCAL b
   a + b := 3
   ? "fine"
RETURN

FUNCTION Main()
RETURN NIL

FUNCTION Header( a,, b )
   LOCAL c := a
RETURN c

// A static is initialised once for the module, where no local exists; a block's own
// parameter of the same name is not the local.
FUNCTION StaticFromLocal( p )
   LOCAL a := 1
   STATIC s1 := a + 1, s2 := {| a | a + 1 }, s3 := AClone( @p )
RETURN s1
