// ROUND, INT, EXP, LOG, SQRT, MAX, MIN and ABS: results with their decimals, and the
// argument and math errors with the handler's substitute as the result.

PROCEDURE Main()
   LOCAL bOld := ErrorBlock({|e| Report(e) })
   LOCAL dNew := CToD("01/01/24"), dOld := CToD("12/31/23")

   Say("ROUND(2.5, 0)", Round(2.5, 0))
   Say("ROUND(-2.5, 0)", Round(-2.5, 0))
   Say("ROUND(1234, -2)", Round(1234, -2))
   Say("ROUND(-1250, -2)", Round(-1250, -2))
   Say("ROUND(0.125, 2)", Round(0.125, 2))
   Say("ROUND(3.14159, 3)", Round(3.14159, 3))
   Say("ROUND(7, 2)", Round(7, 2))
   Say("INT(-3.7)", Int(-3.7))
   Say("INT(3.7)", Int(3.7))
   Say("INT(5)", Int(5))
   Say("ABS(-5)", Abs(-5))
   Say("ABS(-1.25)", Abs(-1.25))
   Say("ABS(0)", Abs(0))
   Say("EXP(0)", Exp(0))
   Say("EXP(1)", Exp(1))
   Say("LOG(1)", Log(1))
   Say("LOG(10)", Log(10))
   Say("SQRT(16)", Sqrt(16))
   Say("SQRT(2)", Sqrt(2))
   SET(3, 4)
   Say("SQRT(2), 4 decimals", Sqrt(2))
   SET(3, 2)
   Say("MAX(1, 1.50)", Max(1, 1.50))
   Say("MAX(2, 2.0)", Max(2, 2.0))
   Say("MIN(3, 7)", Min(3, 7))
   Say("MIN(-1.5, 2)", Min(-1.5, 2))
   Say("MAX of dates", DToS(Max(dOld, dNew)))
   Say("MIN of dates", DToS(Min(dOld, dNew)))

   Say("LOG(0)", Log(0))
   Say("LOG(-1)", Log(-1))
   Say("SQRT(-4)", Sqrt(-4))
   Say("EXP(1000)", Exp(1000))
   Say("EXP('x')", Exp("x"))
   Say("LOG('x')", Log("x"))
   Say("SQRT(NIL)", Sqrt(NIL))
   Say("ROUND('x', 1)", Round("x", 1))
   Say("ROUND(1)", Round(1))
   Say("MAX(1, 'a')", Max(1, "a"))
   Say("MIN(date, 1)", Min(dNew, 1))
   Say("ABS('x')", Abs("x"))
   Say("INT(NIL)", Int(NIL))
   // After an error nothing stays pending.
   Say("EXP(0) again", Exp(0))
   ErrorBlock(bOld)
RETURN

STATIC FUNCTION Report(e)
   QQOut("  error " + e:SubSystem + " " + LTrim(Str(e:GenCode)) + "/" + LTrim(Str(e:SubCode)) + ;
         " " + e:Operation + " args " + LTrim(Str(Len(e:Args))) + ;
         IIf(e:CanSubstitute, " substitutable", "") + Chr(10))
RETURN -99

STATIC PROCEDURE Say(cWhat, xValue)
   QQOut(cWhat + ": " + IIf(ValType(xValue) == "N", LTrim(Str(xValue)), xValue) + Chr(10))
RETURN
