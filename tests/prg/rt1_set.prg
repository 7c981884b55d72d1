// SET of each kind: logical conversions, numeric settings with the negative check and
// the clamps of the keyboard-buffer size, text settings, numbers that are not settings,
// the colours and the language. The argument error of a negative value allows neither
// retry nor default, so the error block breaks out of it.

PROCEDURE Main()
   LOCAL bOld := ErrorBlock({|e| Break(e) }), a, i, x, oErr

   // Logical settings: only a text starting with "ON" (any case) is true.
   Say("1 default", SET(1))
   a := { "on", "OFF", NIL, 5, .T., "On the way", "o", "ONE" }
   FOR i := 1 TO Len(a)
      x := a[i]
      SET(1, .T.)
      SET(1, x)
      Say("1 <- " + Show(x), SET(1))
   NEXT
   Say("8 returns old", SET(8, .F.))
   Say("8 now", SET(8))
   Say("101 default", SET(101))

   // Numeric settings: a negative value raises 1/2020 and keeps the old one.
   Say("3 default", SET(3))
   BEGIN SEQUENCE
      SET(3, -1)
   RECOVER USING oErr
      Report(oErr)
   END SEQUENCE
   Say("3 after -1", SET(3))
   SET(3, "4")
   Say('3 after "4"', SET(3))
   SET(3, 4.9)
   Say("3 after 4.9", SET(3))
   SET(3, 2)
   BEGIN SEQUENCE
      SET(5, -1900)
   RECOVER USING oErr
      Report(oErr)
   END SEQUENCE
   Say("5 after -1900", SET(5))
   Say("47 <- 3 returns", SET(47, 3))
   Say("47 now", SET(47))
   Say("25 untouched", SET(25))
   Say("39 <- -5 returns", SET(39, -5))
   Say("39 now", SET(39))

   // Setting 14: 0 stays 0, else kept to 16..4096.
   Say("14 default", SET(14))
   a := { 5, 10000, 0, -3, 100, "20" }
   FOR i := 1 TO Len(a)
      x := a[i]
      SET(14, x)
      Say("14 <- " + Show(x), SET(14))
   NEXT

   // Text settings.
   Say("4 default", SET(4))
   Say("4 <- dd/mm/yyyy returns", SET(4, "dd/mm/yyyy"))
   Say("4 <- 7 returns", SET(4, 7))
   Say("4 now", SET(4))
   SET(4, "mm/dd/yy")
   Say("6 default", SET(6))
   Say("7 default", SET(7))
   Say("20 default", SET(20))
   Say("24 default", SET(24))
   Say("19 default", SET(19))
   Say("34 default", SET(34))
   Say("42 <- abc returns", SET(42, "abc"))
   Say("42 <- NIL returns", SET(42, NIL))
   Say("42 now", SET(42))

   // Numbers that are not settings.
   Say("SET()", SET())
   a := { 0, 48, 99, 102, -1, "1" }
   FOR i := 1 TO Len(a)
      x := a[i]
      Say("SET(" + Show(x) + ", 1)", SET(x, 1))
   NEXT

   // Colours and language.
   Say("15 <- W+/B returns", SET(15, "W+/B"))
   Say("15 <- 3 returns", SET(15, 3))
   Say("15 now", SET(15))
   Say("100", SET(100))
   Say("100 <- XX returns", SET(100, "XX"))
   Say("100 now", SET(100))

   ErrorBlock(bOld)
RETURN

STATIC PROCEDURE Report(e)
   QQOut("  error " + e:SubSystem + " " + LTrim(Str(e:GenCode)) + "/" + LTrim(Str(e:SubCode)) + ;
         " " + e:Operation + " args " + LTrim(Str(Len(e:Args))) + ": " + Show(e:Args[1]) + ", " + ;
         Show(e:Args[2]) + Chr(10))
RETURN

STATIC PROCEDURE Say(cWhat, xValue)
   QQOut(cWhat + ": " + Show(xValue) + Chr(10))
RETURN

STATIC FUNCTION Show(x)
   LOCAL cType := ValType(x)
   DO CASE
   CASE cType == "C"
      RETURN '"' + x + '"'
   CASE cType == "N"
      RETURN LTrim(Str(x))
   CASE cType == "L"
      RETURN IIf(x, ".T.", ".F.")
   CASE cType == "D"
      RETURN DToS(x)
   CASE cType == "B"
      RETURN "{||}"
   CASE cType == "A"
      RETURN "array(" + LTrim(Str(Len(x))) + ")"
   ENDCASE
RETURN "NIL"
