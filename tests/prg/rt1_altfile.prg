// The output files of SET: the alternate file keeps one end mark when it is reopened for
// appending and closed again, is emptied when reopened without the append flag, and the
// printer device opens the print file "PRN" as PRN.prn.

PROCEDURE Main()
   MemoWrit("rt1_alt.txt", "old")
   Say("file", Bytes("rt1_alt.txt"))
   Say("SET(19, rt1_alt, .T.)", SET(19, "rt1_alt", .T.))
   Say("SET(19, NIL)", SET(19, NIL))
   Say("SET(19, '')", SET(19, ""))
   Say("after append and close", Bytes("rt1_alt.txt"))
   SET(19, "RT1_ALT.TXT", "on")
   SET(19, "")
   Say("appended again", Bytes("rt1_alt.txt"))
   SET(19, "rt1_alt")
   SET(19, "")
   Say("reopened without append", Bytes("rt1_alt.txt"))
   FErase("rt1_alt.txt")

   FErase("PRN.prn")
   Say("SET(20, printer)", SET(20, "printer"))
   Say("PRN.prn exists", File("PRN.prn"))
   Say("SET(24, '')", SET(24, ""))
   Say("print file closed without a mark", Bytes("PRN.prn"))
   SET(20, "SCREEN")
   FErase("PRN.prn")
   Say("SET(22, rt1_extra)", SET(22, "rt1_extra"))
   SET(22, "")
   Say("extra file", Bytes("rt1_extra.prn"))
   FErase("rt1_extra.prn")
RETURN

// The bytes of a file, the end mark shown as <1A>.
STATIC FUNCTION Bytes(cName)
   LOCAL h := FOpen(cName), c
   IF h == -1
      RETURN "(none)"
   ENDIF
   c := FReadStr(h, 100)
   FClose(h)
RETURN '"' + StrTran(c, Chr(26), "<1A>") + '"'

STATIC PROCEDURE Say(cWhat, xValue)
   QQOut(cWhat + ": " + IIf(ValType(xValue) == "L", IIf(xValue, ".T.", ".F."), xValue) + Chr(10))
RETURN
