// The console's commands, each checked through the functions and settings it stands for.

STATIC s_aOut := {}

PROCEDURE Main()
   LOCAL x, cScreen, n

   FErase("tc_alt.txt")
   SET ALTERNATE TO tc_alt
   SET ALTERNATE ON
   ?? "to the file"
   SET ALTERNATE OFF
   ?? " not to the file"
   SET ALTERNATE TO
   SET ALTERNATE TO ("tc_" + "alt") ADDITIVE
   SET ALTERNATE (.T.)
   ?? "+more"
   SET ALTERNATE TO
   Say("alternate file: " + StrTran(MemoRead("tc_alt.txt"), Chr(26), "<1A>"))
   FErase("tc_alt.txt")

   SET CONSOLE OFF
   ? "not shown"
   SET CONSOLE ON
   SET PRINTER TO tc_prn
   SET PRINTER ON
   ?? "printed"
   SET PRINTER OFF
   SET PRINTER TO
   Say("print file: " + MemoRead("tc_prn.prn"))
   FErase("tc_prn.prn")
   SET MARGIN TO 4
   Say("SET MARGIN TO 4: " + Num(Set(25)))
   SET MARGIN TO
   Say("SET MARGIN TO: " + Num(Set(25)))
   SET DEVICE TO PRINTER
   Say("SET DEVICE TO PRINTER: " + Set(20))
   SET DEVICE TO SCREEN
   Say("SET DEVICE TO SCREEN: " + Set(20))

   SET COLOR TO W+/B, GR/N
   Say("SET COLOR TO W+/B, GR/N: " + SetColor())
   SET COLOUR TO ("R/W")
   Say("SET COLOUR TO (R/W): " + SetColor())
   SET COLOR TO
   Say("SET COLOR TO: " + SetColor())
   SET CURSOR OFF
   Say("SET CURSOR OFF: " + Num(Set(16)))
   SET CURSOR ON
   Say("SET CURSOR ON: " + Num(Set(16)))

   CLS
   Say("CLS: " + Num(Row()) + " " + Num(Col()))
   @ 3, 4 SAY "hi"
   @ 3, 8 SAY 12.5 PICTURE "999.99" COLOR "W+/B"
   Say("@ SAY: [" + Screen(3, 0, 14) + "] colour of 12.50: " + Num(Asc(SubStr(SaveScreen(3, 9, 3, 9), 2))))
   @ 5, 0 TO 7, 5
   @ 5, 10 TO 7, 15 DOUBLE
   @ 5, 20, 7, 25 BOX "abcdefgh"
   FOR n := 5 TO 7
      Say("box row: [" + Screen(n, 0, 26) + "]")
   NEXT
   @ 5, 20 CLEAR TO 6, 22
   Say("@ CLEAR TO: [" + Screen(5, 20, 6) + "][" + Screen(6, 20, 6) + "] at " + Num(Row()) + " " + Num(Col()))
   @ 7, 3 CLEAR
   Say("@ CLEAR: [" + Screen(7, 0, 26) + "]")
   SAVE SCREEN TO cScreen
   CLEAR SCREEN
   Say("CLEAR SCREEN: [" + Screen(3, 0, 6) + "]")
   RESTORE SCREEN FROM cScreen
   Say("RESTORE SCREEN FROM: [" + Screen(3, 0, 6) + "]")
   SAVE SCREEN
   CLEAR
   RESTORE SCREEN
   Say("SAVE SCREEN, CLEAR, RESTORE SCREEN: [" + Screen(3, 0, 6) + "]")

   KEYBOARD "ab"
   Say("KEYBOARD: " + Num(Inkey()) + " " + Num(Inkey()))
   KEYBOARD "cd"
   CLEAR TYPEAHEAD
   Say("CLEAR TYPEAHEAD: " + Num(Inkey()))

   CLS
   FOR n := 1 TO Len(s_aOut)
      ? s_aOut[n]
   NEXT

   // The questions, answered from the type-ahead.
   KEYBOARD "1+2" + Chr(13)
   INPUT "A number? " TO x
   ? "INPUT:", x
   KEYBOARD Chr(13)
   x := "unchanged"
   INPUT TO x
   ? "INPUT of nothing:", x
   KEYBOARD "help" + Chr(8) + "lo" + Chr(13)
   ACCEPT "A text? " TO x
   ? "ACCEPT:", x
   KEYBOARD "z"
   WAIT "Any key" TO x
   ? "WAIT TO:", x
   KEYBOARD Chr(27)
   WAIT
   SET PRINTER TO tc_prn
   SET DEVICE TO PRINTER
   @ 2, 1 SAY "x"
   EJECT
   ? "EJECT:", PRow(), PCol()
   SET DEVICE TO SCREEN
   SET PRINTER TO
   ? "print file:", StrTran(StrTran(StrTran(MemoRead("tc_prn.prn"), Chr(13), "\r"), Chr(10), "\n"), Chr(12), "\f")
   FErase("tc_prn.prn")
   ?
RETURN

STATIC PROCEDURE Say(cLine)
   AAdd(s_aOut, cLine)
RETURN

STATIC FUNCTION Num(n)
RETURN LTrim(Str(n))

// The characters of n cells from (r, c), box characters as their codes.
STATIC FUNCTION Screen(r, c, n)
   LOCAL s := SaveScreen(r, c, r, c + n - 1), out := "", i, ch
   FOR i := 1 TO Len(s) STEP 2
      ch := SubStr(s, i, 1)
      out += IIf(Asc(ch) >= 128, "<" + Num(Asc(ch)) + ">", ch)
   NEXT
RETURN out
