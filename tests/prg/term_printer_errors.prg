// Print files that cannot be opened: SET(24) and SET(20, "PRINTER") raise TERM/2014 (a
// create error that allows retry and default); without a print file, DEVPOS and DEVOUT go
// to the screen even with the device set to the printer, and the printer counts stay.

PROCEDURE Main()
   LOCAL nTries := 0, r, c

   ErrorBlock({|e| Report(e), .F.})
   SET(24, "/nonexistent-dir/zz/out")
   SET(20, "PRINTER")                         // tries the print file again
   ? "device:", SET(20), "print file:", "[" + SET(24) + "]"
   DevPos(3, 4)
   r := Row()
   c := Col()
   ? "DEVPOS went to the screen:", r, c, "PROW/PCOL:", PRow(), PCol()

   SET(20, "SCREEN")
   SET(24, "/nonexistent-dir/zz/out")
   SET(24, "/nonexistent-dir/zz/out")
   ErrorBlock({|e| Report(e), ++nTries < 3})  // retry twice, then give up
   SET(20, "PRINTER")                         // the print file named fails again
   ? "tries:", nTries
   DevPos(1, 1)
   DevOut("x")
   ? "still no print file, PROW/PCOL:", PRow(), PCol()
   SET(20, "SCREEN")
   ?
RETURN

STATIC PROCEDURE Report(e)
   ? "error:", e:subSystem, LTrim(Str(e:genCode)), LTrim(Str(e:subCode)), e:description, ;
     "retry:", e:canRetry, "default:", e:canDefault, "file:", e:operation
RETURN
