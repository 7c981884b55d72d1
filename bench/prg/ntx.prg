// Corvina's side of the index benchmark (bench/ntx_run runs it beside bench/ntx_sqlite):
// N records of a 12-character key, a name, a date and an amount; the time of each step
// as "step seconds" lines.
//   cvrun ntx.prg [N]

PROCEDURE Main( cCount )
   LOCAL n := IIf( cCount == NIL, 1000000, Val( cCount ) )
   LOCAL aKeys, i, t, nFound := 0, nSeen := 0

   DbCreate( "nbt", Structure() )
   DbUseArea( .T., , "nbt", , .F. )
   t := Seconds()
   Fill( n )
   Report( "append-none", t )

   t := Seconds()
   INDEX ON K TO nbt_k
   Report( "build", t )

   aKeys := Array( n )
   FOR i := 1 TO n
      aKeys[ i ] := KeyOf( i * 7919 % n + 1 )
   NEXT
   t := Seconds()
   FOR i := 1 TO n
      IF DbSeek( aKeys[ i ] )
         nFound++
      ENDIF
   NEXT
   Report( "seek", t )
   aKeys := NIL

   t := Seconds()
   DbGoTop()
   DO WHILE ! Eof()
      nSeen++
      DbSkip()
   ENDDO
   Report( "scan", t )
   DbCloseArea()

   // Shared: every seek takes the index lock and reads its pages again.
   DbUseArea( .T., , "nbt", , .T. )
   DbSetIndex( "nbt_k" )
   aKeys := Array( Int( n / 10 ) )
   FOR i := 1 TO Len( aKeys )
      aKeys[ i ] := KeyOf( i * 7919 % n + 1 )
   NEXT
   t := Seconds()
   FOR i := 1 TO Len( aKeys )
      DbSeek( aKeys[ i ] )
   NEXT
   Report( "seek-shared", t, Len( aKeys ) )
   aKeys := NIL
   DbCloseArea()

   DbCreate( "nb1", Structure() )
   DbUseArea( .T., , "nb1", , .F. )
   INDEX ON K TO nb1_k
   t := Seconds()
   Fill( n )
   Report( "append-one", t )
   DbCloseArea()

   DbCreate( "nb3", Structure() )
   DbUseArea( .T., , "nb3", , .F. )
   INDEX ON K TO nb3_k
   INDEX ON DAY TO nb3_d
   INDEX ON AMT TO nb3_a
   SET INDEX TO nb3_k, nb3_d, nb3_a
   t := Seconds()
   Fill( n )
   Report( "append-three", t )
   DbCloseArea()
   IF nFound != n .OR. nSeen != n
      ? "found", nFound, "seen", nSeen, "of", n
   ENDIF
RETURN

STATIC FUNCTION Structure()
RETURN { { "K", "C", 12, 0 }, { "NAME", "C", 30, 0 }, { "DAY", "D", 8, 0 }, { "AMT", "N", 12, 2 } }

// The key of record i: the same text bench/ntx_sqlite.cpp makes.
STATIC FUNCTION KeyOf( i )
RETURN "K" + StrZero( ( i * 2654435761 ) % 1000000007, 11 )

// Appends n records and commits them.
STATIC PROCEDURE Fill( n )
   LOCAL i
   FOR i := 1 TO n
      DbAppend()
      FIELD->K := KeyOf( i )
      FIELD->NAME := "NAME OF THE CUSTOMER"
      FIELD->DAY := SToD( "2027" + StrZero( i % 12 + 1, 2 ) + StrZero( i % 28 + 1, 2 ) )
      FIELD->AMT := ( i % 100000 ) / 100
   NEXT
   DbCommit()
RETURN

// "step seconds" (for every record), or "step seconds count" for a step of fewer.
STATIC PROCEDURE Report( cStep, nStart, nCount )
   ? cStep, LTrim( Str( Seconds() - nStart, 10, 3 ) ) + IIf( nCount == NIL, "", " " + LTrim( Str( nCount ) ) )
RETURN
