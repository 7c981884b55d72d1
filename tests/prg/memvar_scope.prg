// Memory variables: a private hides a public and the public is back after the
// function returns; an assigned undeclared name is a private of its function;
// __MVPUBLIC keeps existing values; a missing variable raises 14/1003 and is read
// after the error handler creates it and asks for a retry.

MEMVAR gShared, gMade, gMissing, gNew, TANAGER

PROCEDURE Main()
   LOCAL bOld, xValue

   PUBLIC gShared := "public"
   Hide()
   Say("after Hide", gShared)

   Maker()
   Say("gMade after Maker", Exists())

   __MVPUBLIC("gShared", { "gNew", "TANAGER" })
   Say("__MVPUBLIC keeps", gShared)
   Say("new public", IIf(gNew, ".T.", ".F."))
   Say("TANAGER", IIf(TANAGER, ".T.", ".F."))

   bOld := ErrorBlock({|e| Handler(e) })
   xValue := gMissing
   ErrorBlock(bOld)
   Say("retried read", xValue)

   ByRef()
RETURN

STATIC PROCEDURE Hide()
   PRIVATE gShared := "private"
   Say("in Hide", gShared)
   Inner()
RETURN

STATIC PROCEDURE Inner()
   Say("called function sees", gShared)
RETURN

STATIC PROCEDURE Maker()
   gMade := "made"
   Say("gMade in Maker", gMade)
RETURN

// A reference to a private lets another function change it.
STATIC PROCEDURE ByRef()
   PRIVATE gMade := "before"
   Change(@gMade)
   Say("changed by reference", gMade)
RETURN

STATIC PROCEDURE Change(cRef)
   cRef := "after"
RETURN

STATIC FUNCTION Handler(e)
   IF e:GenCode == 14 .AND. e:SubCode == 1003
      Say("error", LTrim(Str(e:GenCode)) + "/" + LTrim(Str(e:SubCode)) + " " + e:Operation)
      __MVPUBLIC("gMissing")
      gMissing := "created by the handler"
      RETURN .T.
   ENDIF
RETURN .F.

// Whether reading gMade succeeds (a missing variable breaks out with its error).
STATIC FUNCTION Exists()
   LOCAL cResult := "exists", bOld := ErrorBlock({|e| Break(e) })
   BEGIN SEQUENCE
      Say("unexpected", gMade)
   RECOVER
      cResult := "gone"
   END SEQUENCE
   ErrorBlock(bOld)
RETURN cResult

STATIC PROCEDURE Say(cWhat, cValue)
   QQOut(cWhat + ": " + cValue + Chr(10))
RETURN
