// The collector runs before an allocation gives up: with 190 MB held, the trigger (twice
// what is held) lies beyond the address space left under the cap of gc_memory_low.ulimit,
// so the garbage cycles made below fill it first; the failing allocation takes the
// collector's reserve and the collection that follows frees the cycles, instead of
// fatal error 9006.

PROCEDURE Main()
   LOCAL aHeld := Array( 8000000 ), a, i
   FOR i := 1 TO 40000
      a := Array( 1000 )
      a[ 1 ] := a
   NEXT
   ? "held", Len( aHeld ), "made", i - 1
RETURN
