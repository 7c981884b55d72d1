// Comparisons: = and == under EXACT off and on, the empty string, arrays and blocks
// under equality, and the argument errors of comparisons.

PROCEDURE Main()
   LOCAL cAbc := "abc", cAb := "ab", cAbBlank := "ab ", cEmpty := "", cBlanks := "  "
   LOCAL aEmpty := {}, aOne := {1}, aOther := {1}, bBlock := {|| NIL }, nZero := 0, xNil

   SET EXACT OFF
   Flag("OFF 'abc' = 'ab'", cAbc = cAb)
   Flag("OFF 'ab' = 'abc'", cAb = cAbc)
   Flag("OFF 'abc' = ''", cAbc = cEmpty)
   Flag("OFF '' = 'abc'", cEmpty = cAbc)
   Flag("OFF 'abc' == 'ab'", cAbc == cAb)
   Flag("OFF 'abc' == ''", cAbc == cEmpty)
   Flag("OFF 'ab ' = 'ab'", cAbBlank = cAb)
   Flag("OFF 'abc' != 'ab'", cAbc != cAb)
   Flag("OFF 'ab' < 'abc'", cAb < cAbc)
   Flag("OFF 'abc' >= 'ab'", cAbc >= cAb)

   SET EXACT ON
   Flag("ON 'ab ' = 'ab'", cAbBlank = cAb)
   Flag("ON 'ab ' == 'ab'", cAbBlank == cAb)
   Flag("ON 'abc' = 'ab'", cAbc = cAb)
   Flag("ON '  ' = ''", cBlanks = cEmpty)
   Flag("ON '' == ''", cEmpty == cEmpty)
   Flag("ON 'abc' != 'ab'", cAbc != cAb)
   SET EXACT OFF

   Flag("{} == {}", aEmpty == {})
   Flag("aEmpty == aEmpty", aEmpty == aEmpty)
   Flag("aOne == aOne", aOne == aOne)
   Flag("aOne == aOther", aOne == aOther)
   Flag("NIL = NIL", xNil = NIL)
   Flag("NIL = 0", xNil = nZero)
   Flag("NIL != 0", xNil != nZero)
   Flag("'' $ 'abc'", cEmpty $ cAbc)
   Flag("'b' $ 'abc'", "b" $ cAbc)

   Fails("{} = {}", {|| aEmpty = aOther })
   Fails("aOne != aOne", {|| aOne != aOne })
   Fails("block == block", {|| bBlock == bBlock })
   Fails("NIL < 0", {|| xNil < nZero })
   Fails("'1' = 1", {|| "1" = nZero + 1 })
   Fails("1 + date", {|| nZero + Date() })
   Fails("5 / NIL", {|| 5 / xNil })
   Fails("5 / 0", {|| 5 / nZero })
RETURN

STATIC PROCEDURE Flag(cWhat, lValue)
   QQOut(cWhat + " " + IIf(lValue, ".T.", ".F.") + Chr(10))
RETURN

// Evaluates the block and reports the error it raises: generic code / subcode,
// operation, and the number of arguments.
STATIC PROCEDURE Fails(cWhat, bCode)
   LOCAL oErr, bOld := ErrorBlock({|e| Break(e) })
   BEGIN SEQUENCE
      Eval(bCode)
      QQOut(cWhat + " no error" + Chr(10))
   RECOVER USING oErr
      QQOut(cWhat + " error " + LTrim(Str(oErr:GenCode)) + "/" + LTrim(Str(oErr:SubCode)) + ;
         " " + oErr:Operation + " args " + LTrim(Str(Len(oErr:Args))) + Chr(10))
   END SEQUENCE
   ErrorBlock(bOld)
RETURN
