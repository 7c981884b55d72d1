// The collector and the memory counters as a program sees them: a cycle that no
// variable holds is freed by CV_GCALL, a cycle that a variable holds is kept intact, and
// a cycle through a codeblock's detached local is freed like an array cycle; nests far
// deeper than the native stack could follow are marked, released and collected.
// Counters are read into variables first: the text argument of Check is already on the
// stack (and counted) while its other argument is evaluated.

PROCEDURE Main()
   LOCAL a, b, z, n, nStart, nHeld, nNow

   Check("slots at start-up", MEMORY(1003) == 200)
   Check("bytes of the slots", MEMORY(1004) == 200 * 24)
   Check("peak not below current", MEMORY(1002) >= MEMORY(1001))
   Check("unknown selector", MEMORY(7) == 0)
   Check("available physical memory", MEMORY(0) > 0)

   CV_GCALL()
   nStart := MEMORY(1001)

   a := { "kept", NIL }
   a[2] := a
   b := { NIL, "a string in the cycle" }
   b[1] := { b }
   b := NIL
   nHeld := MEMORY(1001)
   CV_GCALL()
   nNow := MEMORY(1001)
   Check("held cycle kept", a[1] == "kept" .AND. a[2] == a)
   Check("free cycle freed", nNow < nHeld)

   a := NIL
   CV_GCALL()
   nNow := MEMORY(1001)
   Check("everything freed", nNow == nStart)

   BlockCycle()
   nHeld := MEMORY(1001)
   CV_GCALL()
   nNow := MEMORY(1001)
   Check("block cycle freed", nNow < nHeld)

   // 300000 arrays, each holding the next.
   CV_GCALL()
   nStart := MEMORY(1001)
   a := {}
   FOR n := 1 TO 300000
      a := { a }
   NEXT
   CV_GCALL()
   Check("deep nest kept", Len(a) == 1)
   a := NIL
   nNow := MEMORY(1001)
   Check("deep nest released by its count", nNow == nStart)

   // The same depth closed into a cycle: only the collector can free it.
   z := { NIL }
   a := z
   FOR n := 1 TO 300000
      a := { a }
   NEXT
   z[1] := a
   CV_GCALL()
   Check("deep cycle kept", Len(z[1]) == 1)
   a := NIL
   z := NIL
   nHeld := MEMORY(1001)
   CV_GCALL()
   nNow := MEMORY(1001)
   Check("deep cycle collected", nNow == nStart .AND. nHeld > nStart)
RETURN

// The array holds a block whose detached local holds the array.
STATIC PROCEDURE BlockCycle()
   LOCAL aOwner := { NIL }
   aOwner[1] := {|| aOwner }
RETURN

STATIC PROCEDURE Check(cWhat, lOk)
   QQOut(cWhat + ": " + IIf(lOk, "yes", "no") + Chr(10))
RETURN
