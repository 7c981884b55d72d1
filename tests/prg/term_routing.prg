// Console output routing in stream mode: ? and ?? go to the screen (standard output)
// under setting 17, to the alternate file under 18, to the extra file whenever it is
// open, and to the print file under 23, which also counts the printer's column; the
// files get "\r\n" line ends. OUTSTD goes out whatever the settings, OUTERR to the
// error output, and neither is copied into the files.

PROCEDURE Main()
   FErase("tr_alt.txt")
   FErase("tr_extra.prn")
   FErase("tr_prn.prn")

   SET(19, "tr_alt")
   SET(22, "tr_extra")
   SET(24, "tr_prn")
   ?? "one"                      // screen and extra only
   SET(18, .T.)
   ? "two", 2                    // screen, alternate, extra
   SET(17, .F.)
   ? "three"                     // no screen
   SET(17, .T.)
   SET(18, .F.)
   SET(23, .T.)
   Show("PROW/PCOL before", PRow(), PCol())
   ? "four"
   Show("after ? four", PRow(), PCol())
   SET(25, 3)
   ? "five"                      // the margin after a new line on the printer
   Show("after ? five with margin 3", PRow(), PCol())
   SET(23, .F.)
   SET(25, 0)
   OutStd("[std]")
   OutErr("[err]")
   SET(19, "")
   SET(22, "")
   SET(24, "")
   ?
   ? "alternate:", Bytes("tr_alt.txt")
   ? "extra:", Bytes("tr_extra.prn")
   ? "print:", Bytes("tr_prn.prn")

   // Positioned output on the printer: DEVPOS, DEVOUT, the margin, a new page.
   __Eject()                     // without the printer: the counts go to 0, nothing written
   Show("__EJECT() on the screen", PRow(), PCol())
   SET(24, "tr_prn")
   SET(20, "PRINTER")
   SET(25, 3)
   DevPos(2, 5)                  // two line ends and eight blanks
   Show("DEVPOS(2, 5)", PRow(), PCol())
   DevOut("ab")
   Show("DEVOUT(ab)", PRow(), PCol())
   DevPos(2, 1)                  // left of the printer column: nothing written
   Show("DEVPOS(2, 1)", PRow(), PCol())
   DevPos(1, 0)                  // above the printer row: a new page
   Show("DEVPOS(1, 0)", PRow(), PCol())
   DevPos(-4, -4)                // negative targets count as 0
   Show("DEVPOS(-4, -4)", PRow(), PCol())
   SET(25, 0)
   DevPos(0, 100000)             // far targets stop at 32767
   Show("DEVPOS(0, 100000)", PRow(), PCol())
   DevPos(3, "x")                // not both numeric: nothing
   Show("DEVPOS(3, 'x')", PRow(), PCol())
   __Eject()
   Show("__EJECT()", PRow(), PCol())
   SET(20, "SCREEN")
   SET(24, "")
   ? "print:", LTrim(Str(Len(MemoRead("tr_prn.prn")))), "bytes,", Left(Bytes("tr_prn.prn"), 46)

   FErase("tr_alt.txt")
   FErase("tr_extra.prn")
   FErase("tr_prn.prn")
   ?
RETURN

STATIC PROCEDURE Show(cWhat, nRow, nCol)
   ? cWhat + ":", LTrim(Str(nRow)), LTrim(Str(nCol))
RETURN

// The bytes of a file: line ends as \r \n, the end mark as <1A>, a form feed as \f.
STATIC FUNCTION Bytes(cName)
   LOCAL c := MemoRead(cName)
   IF !File(cName)
      RETURN "(none)"
   ENDIF
   c := StrTran(c, Chr(13), "\r")
   c := StrTran(c, Chr(10), "\n")
   c := StrTran(c, Chr(12), "\f")
RETURN '"' + StrTran(c, Chr(26), "<1A>") + '"'
