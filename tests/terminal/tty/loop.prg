// Calls a function until cancelled, or for two seconds with the break key off.
PROCEDURE Main(cBreak)
   LOCAL t := Seconds()
   IF cBreak == "off"
      SET(12, .F.)
   ENDIF
   OutErr("LOOPING" + Chr(10))
   IF cBreak == "stuck"
      DO WHILE .T.          // no call: nothing polls
      ENDDO
   ENDIF
   DO WHILE Seconds() - t < 2
      Work()
   ENDDO
   ? "not cancelled"
RETURN

STATIC PROCEDURE Work()
RETURN

EXIT PROCEDURE Bye()
   OutErr("exit procedure ran" + Chr(10))
RETURN
