// Arithmetic results: kind, display width and decimals (seen through Str), strings and
// dates. Operands are variables, so the compiler folds nothing.

PROCEDURE Main()
   LOCAL n7 := 7, n2 := 2, nMinus7 := -7, nMax := 2147483647, n1 := 1
   LOCAL n15 := 1.5, n3 := 3, n025 := 0.25, n100k := 100000, n1000 := 1000
   LOCAL nBillion := 1000000000, nNines := 999999999.0, n
   LOCAL d := SToD("20240131"), cAb := "ab  ", cCd := "cd"

   Show("7 / 2", n7 / n2)
   Show("7 % 2", n7 % n2)
   Show("-7 % 2", nMinus7 % n2)
   Show("2147483647 + 1", nMax + n1)
   Show("1.5 + 1", n15 + n1)
   Show("3 * 0.25", n3 * n025)
   Show("100000 * 100000", n100k * n100k)
   Show("1000 + 1000", n1000 + n1000)
   Show("2 ^ 3", n2 ^ n3)
   Show("-1000000000", -nBillion)
   Show("-999999999.0", -nNines)
   n := 5
   n++
   Show("n++", n)

   SET DECIMALS TO 0
   Show("DECIMALS 0: 7 % 2", n7 % n2)
   Show("DECIMALS 0: 100000 * 100000", n100k * n100k)
   Show("DECIMALS 0: 2147483647 + 1", nMax + n1)
   Text("DECIMALS 0: Len(Str(7 / 2))", LTrim(Str(Len(Str(n7 / n2)))))
   SET DECIMALS TO 2

   Text("'ab  ' - 'cd'", cAb - cCd)
   Text("'ab  ' + 'cd'", cAb + cCd)
   Text("date + 1", DToS(d + n1))
   Text("date - 1", DToS(d - n1))
   Show("date - date", d - SToD("20240101"))
   d++
   Text("date++", DToS(d))
RETURN

STATIC PROCEDURE Show(cWhat, nValue)
   QQOut(cWhat + " [" + Str(nValue) + "]" + Chr(10))
RETURN

STATIC PROCEDURE Text(cWhat, cValue)
   QQOut(cWhat + " [" + cValue + "]" + Chr(10))
RETURN
