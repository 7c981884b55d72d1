// MLCOUNT and MEMOLINE on a table of texts: widths, word wrap on and off, tabs, line
// feeds with and without carriage returns, the defaults for bad widths and tab sizes.

PROCEDURE Main()
   LOCAL CRLF := Chr(13) + Chr(10), LF := Chr(10), TAB := Chr(9)
   LOCAL aCases := { ;
      { "empty", "", 10, 4, .T. }, ;
      { "abc", "abc", 10, 4, .T. }, ;
      { "three words", "aaaa bbbb cccc", 10, 4, .T. }, ;
      { "three words, no wrap", "aaaa bbbb cccc", 10, 4, .F. }, ;
      { "long word", Replicate("x", 25), 10, 4, .T. }, ;
      { "CR LF", "ab" + CRLF + "cd", 10, 4, .T. }, ;
      { "LF only", "ab" + LF + "cd" + LF, 10, 4, .T. }, ;
      { "empty lines", LF + LF + "x", 10, 4, .T. }, ;
      { "tab", "a" + TAB + "b", 10, 4, .T. }, ;
      { "tab first", TAB + "b", 10, 4, .T. }, ;
      { "tab size 0", "ab" + TAB + "c" + TAB + "d", 10, 0, .T. }, ;
      { "tab size 20", "ab" + TAB + "c", 10, 20, .T. }, ;
      { "wrap after tab", "x" + TAB + "yyyyyyyyy", 10, 4, .T. }, ;
      { "width 3", "abc", 3, 4, .T. }, ;
      { "width 300", Replicate("w ", 50), 300, 4, .T. } }
   LOCAL i, n, k, c

   FOR i := 1 TO Len(aCases)
      c := aCases[i]
      n := MLCount(c[2], c[3], c[4], c[5])
      QQOut(c[1] + ": " + LTrim(Str(n)) + Chr(10))
      FOR k := 1 TO n + 1
         QQOut("  " + LTrim(Str(k)) + " [" + MemoLine(c[2], c[3], k, c[4], c[5]) + "]" + Chr(10))
      NEXT
   NEXT
   QQOut("defaults: " + LTrim(Str(MLCount(Replicate("z", 100)))) + " [" + MemoLine("abc") + "]" + Chr(10))
   QQOut("not text: " + LTrim(Str(MLCount(5))) + " [" + MemoLine(5, 4) + "]" + Chr(10))
   QQOut("line 0: [" + MemoLine("abc", 10, 0) + "]" + Chr(10))
RETURN
