// Structures that are never closed.
PROCEDURE First()
   DO WHILE .T.
      ? "x"

PROCEDURE Second()
   IF .T.
      BEGIN SEQUENCE
   ENDIF
RETURN

// A branch after ELSE or OTHERWISE could never be taken.
PROCEDURE Third()
   IF .F.
   ELSE
   ELSEIF .T.
   ELSE
   ENDIF
   DO CASE
   OTHERWISE
   CASE .T.
   OTHERWISE
   ENDCASE
RETURN
