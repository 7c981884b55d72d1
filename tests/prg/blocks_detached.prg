// Codeblocks with detached locals: blocks that outlive their function, a getter and a
// setter sharing one variable, a block made inside a block, a by-reference parameter
// captured by a block, and missing or extra block parameters.

PROCEDURE Main()
   LOCAL aPair := MakePair(10), nY := 1, aOut := { NIL, NIL }, bSeen, x := 1

   Show("getter", Eval(aPair[1]))
   Eval(aPair[2], 42)
   Show("after setter", Eval(aPair[1]))

   bSeen := {|| x }
   x := 2
   Show("block sees the later assignment", Eval(bSeen))

   Show("block inside a block", Nested())
   Show("outer parameter inside an inner block", Eval(Eval({|a| {|| a * 2 } }, 21)))

   Capture(@nY, aOut)
   Filler(100, 200, 300, 400)
   Eval(aOut[1], 9)
   Show("by-reference parameter captured", nY)
   nY := 11
   Show("block reads the caller's variable", Eval(aOut[2]))

   QQOut("missing parameter " + ValType(Eval({|a, b| b }, 1)) + Chr(10))
   Show("extra parameter ignored", Eval({|a| a }, 5, 6, 7))
   Show("counter", Counter())
   Show("block holding itself", SelfHolder())
RETURN

STATIC FUNCTION MakePair(x)
RETURN { {|| x }, {|v| x := v } }

// The inner block is made while the outer one runs and assigns the function's x.
STATIC FUNCTION Nested()
   LOCAL x := 1
   LOCAL bOuter := {|| {|v| x := v } }
   Eval(Eval(bOuter), 5)
RETURN x

STATIC PROCEDURE Capture(r, aOut)
   aOut[1] := {|v| r := v }
   aOut[2] := {|| r }
RETURN

STATIC FUNCTION Filler(a, b, c, d)
   LOCAL e := a + b, f := c + d
RETURN e + f

// Each call of the block increments the shared counter of the function that made it.
STATIC FUNCTION Counter()
   LOCAL n := 0, bInc := {|| ++n }
   Eval(bInc)
   Eval(bInc)
   Eval(bInc)
RETURN n

// The block's own detached local holds the block: only the collector can free it.
STATIC FUNCTION SelfHolder()
   LOCAL bSelf
   bSelf := {|n| IIf(n > 0, n + Eval(bSelf, n - 1), 0) }
RETURN Eval(bSelf, 4)

STATIC PROCEDURE Show(cWhat, nValue)
   QQOut(cWhat + " " + LTrim(Str(nValue)) + Chr(10))
RETURN
