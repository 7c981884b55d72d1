// Shows the code of every key typed (on the normal screen), until "q".
PROCEDURE Main()
   LOCAL k
   SET(12, .F.)          // Alt+C is a key here, not the cancel key
   ?? "READY "
   DO WHILE (k := Inkey(0)) != 113
      ?? LTrim(Str(k)) + " "
   ENDDO
   ?? "DONE"
RETURN
