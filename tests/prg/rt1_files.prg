// Low-level files with their error codes, memo files with the end mark, FILE through the
// default directory and the search path, DIRECTORY with wildcards and attributes, the
// environment, drives and folders. Files are made in the current folder and in /tmp.

PROCEDURE Main()
   LOCAL bOld := ErrorBlock({|e| Break(e) }), h, oErr

   Say("FOPEN missing", FOpen("rt1f_missing.txt"))
   Say("FERROR", FError())
   // The argument error of FOPEN allows neither retry nor default: the block breaks.
   BEGIN SEQUENCE
      FOpen(5)
   RECOVER USING oErr
      Report(oErr)
   END SEQUENCE

   h := FCreate("rt1f_one.txt")
   Say("FCREATE handle", h >= 0)
   Say("FERROR", FError())
   Say("FCREATE no name", FCreate(5))
   Say("FWRITE count 99", FWrite(h, "hello", 99))
   Say("FWRITE count 3", FWrite(h, " world", 3))
   Say("FWRITE no text", FWrite(h, 5))
   Say("FWRITE no handle", FWrite("x", "y"))
   Say("FSEEK end", FSeek(h, 0, 2))
   Say("FSEEK -1", FSeek(h, -1))
   Say("FERROR", FError())
   Say("FSEEK 1", FSeek(h, 1))
   Say("FSEEK relative 2", FSeek(h, 2, 1))
   Say("FSEEK no offset", FSeek(h))
   Say("FREADSTR", FReadStr(h, 100))
   Say("FCLOSE", FClose(h))
   Say("FCLOSE again", FClose(h))
   Say("FERROR", FError())
   Say("FCLOSE text", FClose("x"))
   Say("FERROR", FError())

   // An exclusive open keeps every other open out.
   h := FOpen("RT1F_ONE.TXT", 2 + 16)
   Say("exclusive open", h >= 0)
   Say("second open refused", FOpen("rt1f_one.txt") == -1)
   Say("FERROR", FError())
   FClose(h)

   Say("FERASE no name", FErase())
   Say("FERROR", FError())
   Say("FERASE", FErase("Rt1f_One.Txt"))
   Say("FERASE again", FErase("rt1f_one.txt"))
   Say("FERROR", FError())

   Say("MEMOWRIT", MemoWrit("rt1f_memo.txt", "abc"))
   h := FOpen("rt1f_memo.txt")
   Say("file size", FSeek(h, 0, 2))
   FSeek(h, 3)
   Say("last byte", Asc(FReadStr(h, 1)))
   FClose(h)
   Say("MEMOREAD", MemoRead("rt1f_memo.txt"))
   MemoWrit("rt1f_memo.txt", "")
   Say("MEMOREAD of the mark only", MemoRead("rt1f_memo.txt"))
   h := FCreate("rt1f_memo.txt")
   FWrite(h, "x" + Chr(26) + "y")
   FClose(h)
   Say("MEMOREAD inner mark kept", Len(MemoRead("rt1f_memo.txt")))
   h := FCreate("rt1f_memo.txt")
   FClose(h)
   Say("MEMOREAD empty", MemoRead("rt1f_memo.txt"))
   Say("MEMOREAD missing", MemoRead("rt1f_missing.txt"))
   Say("MEMOWRIT no text", MemoWrit("rt1f_memo.txt", 5))
   FErase("rt1f_memo.txt")

   MemoWrit("/tmp/rt1f_probe.txt", "p")
   Say("FILE here", File("rt1f_probe.txt"))
   SET(6, "/nonexistent_rt1;/tmp")
   Say("FILE in the search path", File("RT1F_PROBE.TXT"))
   SET(6, "")
   Say("FILE search path cleared", File("rt1f_probe.txt"))
   SET(7, "/tmp")
   Say("FILE in the default directory", File("rt1f_probe.txt"))
   SET(7, "")
   Say("FILE with a path", File("\tmp\rt1f_probe.txt"))
   Say("FILE wildcard", File("/tmp/rt1f_pro*.t?t"))
   Say("FILE no name", File(5))
   // A colon deep in a long name makes a drive part as long as the path.
   Say("FILE long drive part", File(Replicate("a", 250) + ":b"))
   FErase("/tmp/rt1f_probe.txt")

   MemoWrit("rt1f_a.txt", "1")
   MemoWrit("rt1f_b.TXT", "22")
   MemoWrit("rt1f_c.dat", "333")
   MemoWrit(".rt1f_h.txt", "")
   FClose(FCreate("rt1f_r.txt", 1))
   ShowDir("rt1f_*.txt", "")
   ShowDir("rt1f_?.t*", "")
   ShowDir("RT1F_*", "")
   ShowDir("rt1f_*.", "")
   ShowDir(".rt1f_h.*", "")
   ShowDir(".rt1f_h.*", "h")
   ShowDir("/tmp", "")
   ShowDir("C:\tmp", "D")
   AEval({ "rt1f_a.txt", "rt1f_b.TXT", "rt1f_c.dat", ".rt1f_h.txt", "rt1f_r.txt" }, {|c| FErase(c) })
   ShowDir("rt1f_*", "")

   Say("GETENV PATH=x", GetEnv("PATH=x") == GetEnv("PATH"))
   Say("GETENV PATH set", Len(GetEnv("PATH")) > 0)
   Say("GETENV missing, default", GetEnv("RT1_SURELY_MISSING", "dflt"))
   Say("GETENV missing", GetEnv("RT1_SURELY_MISSING"))
   Say("GETENV missing, number default", GetEnv("RT1_SURELY_MISSING", 5))
   Say("GETENV empty name", GetEnv("", "dflt"))
   Say("GETENV =PATH", GetEnv("=PATH", "dflt"))
   Say("GETENV not text", GetEnv(5))

   Say("CURDRIVE", CurDrive())
   Say("CURDIR without slashes", !(Left(CurDir(), 1) == "/") .AND. !(Right(CurDir(), 1) == "/"))
   Say("CURDIR C", CurDir("C") == CurDir())
   Say("CURDIR A", CurDir("A"))
   FOpen("rt1f_missing.txt")
   CurDir()
   Say("FERROR kept by CURDIR", FError())
   // A failed drive change allows a default: the block answers it.
   ErrorBlock({|e| Report(e), .F. })
   Say("CURDRIVE D", CurDrive("D"))
   Say("FERROR kept by CURDRIVE", FError())
   ErrorBlock(bOld)
RETURN

STATIC PROCEDURE ShowDir(cMask, cAttr)
   LOCAL a := Directory(cMask, cAttr), i
   QQOut("DIRECTORY " + cMask + " " + cAttr + ": " + LTrim(Str(Len(a))) + Chr(10))
   FOR i := 1 TO Len(a)
      QQOut("  " + a[i][1] + " " + LTrim(Str(a[i][2])) + " " + ValType(a[i][3]) + " " + ;
            LTrim(Str(Len(a[i][4]))) + " " + a[i][5] + Chr(10))
   NEXT
RETURN

STATIC FUNCTION Report(e)
   QQOut("  error " + e:SubSystem + " " + LTrim(Str(e:GenCode)) + "/" + LTrim(Str(e:SubCode)) + ;
         " " + e:Operation + " (" + e:Description + ") args " + LTrim(Str(Len(e:Args))) + Chr(10))
RETURN NIL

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
   ENDCASE
RETURN cType
