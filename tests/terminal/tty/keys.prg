// Shows the code of every key typed (on the normal screen), until "q"; the codes also go
// to the file keys.txt.
PROCEDURE Main()
   LOCAL k, s := ""
   SET(12, .F.)          // Alt+C is a key here, not the cancel key
   ?? "READY "
   DO WHILE (k := Inkey(0)) != 113
      ?? LTrim(Str(k)) + " "
      s += LTrim(Str(k)) + " "
   ENDDO
   MemoWrit("keys.txt", RTrim(s))
   ?? "DONE"
RETURN
