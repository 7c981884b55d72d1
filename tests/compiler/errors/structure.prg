// Structures that are never closed.
PROCEDURE First()
   DO WHILE .T.
      ? "x"

PROCEDURE Second()
   IF .T.
      BEGIN SEQUENCE
   ENDIF
RETURN
