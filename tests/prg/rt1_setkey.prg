// SETKEY: key code 0 is never stored, a second binding replaces the first and returns
// it, a condition decides whether the action is answered, NIL as action removes.

PROCEDURE Main()
   LOCAL bOne := {|| "one" }, bTwo := {|| "two" }

   Say("bind 0", SetKey(0, bOne))
   Say("read 0", SetKey(0))
   Say("bind -1", SetKey(-1, bOne))
   Say("read -1", Eval(SetKey(-1)))
   Say("rebind -1 returns", Eval(SetKey(-1, bTwo)))
   Say("read -1", Eval(SetKey(-1)))

   SetKey(-2, bOne, {|k| k == -2 })
   SetKey(-3, bOne, {|k| .F. })
   SetKey(-4, bOne, {|k| "not logical" })
   Say("condition true", Eval(SetKey(-2)))
   Say("condition false", SetKey(-3))
   Say("condition not logical", Eval(SetKey(-4)))
   // A new binding without a condition replaces the old condition too.
   SetKey(-3, bTwo)
   Say("condition dropped", Eval(SetKey(-3)))

   Say("remove -1 returns", Eval(SetKey(-1, NIL)))
   Say("read -1", SetKey(-1))
   Say("remove -1 again", SetKey(-1, NIL))
   Say("no block", SetKey(-5, "text"))
   Say("read -5", SetKey(-5))
   Say("key not numeric", SetKey("a", bOne))

   // The bindings are roots for the collector: a block that only the table holds stays.
   SetKey(-9, MakeBlock("kept"))
   CV_GCALL()
   Say("after a collection", Eval(SetKey(-9)))
   // A condition that removes its own binding leaves nothing to answer.
   SetKey(-10, bOne, {|k| SetKey(k, NIL), .T. })
   Say("condition removed the binding", SetKey(-10))
RETURN

STATIC FUNCTION MakeBlock(cText)
RETURN {|| cText }

STATIC PROCEDURE Say(cWhat, xValue)
   LOCAL cType := ValType(xValue)
   QQOut(cWhat + ": " + IIf(cType == "C", xValue, IIf(cType == "U", "NIL", cType)) + Chr(10))
RETURN
