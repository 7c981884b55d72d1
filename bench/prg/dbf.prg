// Corvina's side of the table benchmark (bench/dbf_run runs it beside bench/dbf_sqlite):
// N records of five fields (ID N(8), NAME C(20), CITY C(15), DAY D, AMOUNT N(10,2));
// the time of each step as "step seconds" lines.
//   cvrun dbf.prg [N]

PROCEDURE Main( cCount )
   LOCAL n := IIf( cCount == NIL, 1000000, Val( cCount ) )
   LOCAL i, t, nSum := 0, nSeen := 0, x, nReads := 1000000

   DbCreate( "dbb", { { "ID", "N", 8, 0 }, { "NAME", "C", 20, 0 }, { "CITY", "C", 15, 0 }, ;
                      { "DAY", "D", 8, 0 }, { "AMOUNT", "N", 10, 2 } } )
   DbUseArea( .T., "DBF", "dbb", , .F. )
   t := Seconds()
   FOR i := 1 TO n
      DbAppend()
      FIELD->ID := i
      FIELD->NAME := "NAME OF THE CUSTOMER"
      FIELD->CITY := "SOMEWHERE"
      FIELD->DAY := SToD( "2027" + StrZero( i % 12 + 1, 2 ) + StrZero( i % 28 + 1, 2 ) )
      FIELD->AMOUNT := ( i % 100000 ) / 100
   NEXT
   DbCommit()
   Report( "append", t )
   DbCloseArea()

   // Reading every record in physical order, one numeric field each.
   DbUseArea( .T., "DBF", "dbb", , .F. )
   t := Seconds()
   DO WHILE ! Eof()
      nSum += FIELD->AMOUNT
      DbSkip()
   ENDDO
   Report( "scan", t )
   DbCloseArea()
   DbUseArea( .T., "DBF", "dbb", , .T. )
   t := Seconds()
   DO WHILE ! Eof()
      nSeen++
      DbSkip()
   ENDDO
   Report( "scan-shared", t )

   // Field reads and writes on one record, from pcode.
   DbGoTo( 1 )
   t := Seconds()
   FOR i := 1 TO nReads
      x := FIELD->AMOUNT
   NEXT
   Report( "read-number", t )
   t := Seconds()
   FOR i := 1 TO nReads
      x := FIELD->NAME
   NEXT
   Report( "read-text", t )
   DbCloseArea()
   DbUseArea( .T., "DBF", "dbb", , .F. )
   t := Seconds()
   FOR i := 1 TO nReads
      FIELD->AMOUNT := i
   NEXT
   Report( "write-number", t )
   t := Seconds()
   FOR i := 1 TO nReads
      FIELD->NAME := "ANOTHER NAME"
   NEXT
   Report( "write-text", t )
   DbCloseArea()

   // Appends to a shared table: each record locked, written and counted at once.
   DbUseArea( .T., "DBF", "dbb", , .T. )
   t := Seconds()
   FOR i := 1 TO n / 10
      DbAppend()
      FIELD->ID := i
      FIELD->AMOUNT := i / 100
      DbUnlock()
   NEXT
   Report( "append-shared", t )
   DbCloseArea()
   IF nSeen != n
      ? "seen", nSeen, "of", n
   ENDIF
RETURN

STATIC PROCEDURE Report( cStep, t )
   QQOut( cStep + " " + LTrim( Str( Seconds() - t, 10, 3 ) ) + Chr( 10 ) )
RETURN
