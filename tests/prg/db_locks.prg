// Locks on a shared table, seen from two areas of one program (two opens exclude each
// other as two programs do): record locks, the table lock, the append lock, the lock
// list, re-reading a record once it is locked, and the count a peer's appends raise.

PROCEDURE Main()
   LOCAL i

   DbCreate( "dbl", { { "N", "N", 4, 0 } } )
   DbUseArea( .T., , "dbl", "A1", .T. )
   FOR i := 1 TO 5
      DbAppend()
      FIELD->N := i
   NEXT
   DbUnlock()
   DbUseArea( .T., , "dbl", "A2", .T. )

   A1->( DbGoTo( 2 ) )
   A2->( DbGoTo( 2 ) )
   Say( "A1 RLOCK of 2", A1->( RLock() ) )
   Say( "A1 RLOCK of 2 again", A1->( RLock() ) )
   Say( "A2 RLOCK of 2", A2->( RLock() ) )
   Say( "A2 DBRLOCK(3)", A2->( DbRLock( 3 ) ) )
   Say( "A2 DBRLOCK(4) keeps 3", { A2->( DbRLock( 4 ) ), A2->( DbRLockList() ) } )
   Say( "A2 RLOCK of its record 2 releases the others", { A2->( RLock() ), A2->( DbRLockList() ) } )
   A2->( DbRLock( 3 ) )
   Say( "A1 FLOCK while A2 holds record 3", A1->( FLock() ) )
   A2->( DbRUnlock( 4 ) )
   Say( "A2 DBRUNLOCK(4) of a record it does not hold", A2->( DbRLockList() ) )
   A2->( DbRUnlock( 3 ) )
   Say( "A2 DBRUNLOCK(3)", A2->( DbRLockList() ) )
   Say( "A1 FLOCK releases its record locks", { A1->( FLock() ), A1->( DbRLockList() ) } )
   Say( "A1 RLOCK under its table lock", A1->( RLock() ) )
   Say( "A2 RLOCK while A1 holds the table", A2->( RLock() ) )
   Say( "A2 FLOCK while A1 holds the table", A2->( Lock() ) )
   A1->( DbUnlock() )
   Say( "A2 FLOCK once A1 let go", A2->( FLock() ) )
   A2->( DbUnlock() )

   // A lock re-reads the record: the other area's change is seen.
   A1->( DbGoTo( 1 ) )
   A2->( DbGoTo( 1 ) )
   Say( "both read record 1", { A1->N, A2->N } )
   A2->( RLock() )
   A2->N := 100
   A2->( DbUnlock() )
   Say( "A1 before and after its lock", { A1->N, ( A1->( RLock() ), A1->N ) } )
   A1->( DbUnlock() )

   // Appends: the new record's number is locked, and stays locked for the changes.
   Say( "A1 append", { ( A1->( DbAppend() ), A1->( RecNo() ) ), A1->( DbRLockList() ), NetErr() } )
   Say( "A2 sees the new count", A2->( RecCount() ) )
   A1->( DbUnlock() )
   A1->( DbRLock( 7 ) )
   Check( "A2 append while A1 holds the next number", {|| A2->( DbAppend() ) } )
   Say( "NETERR after the refused append", NetErr() )
   A1->( DbUnlock() )
   Say( "A2 append once A1 let go", { ( A2->( DbAppend() ), A2->( RecNo() ) ), NetErr(), A1->( RecCount() ) } )
   A2->N := 7
   A2->( DbCommit() )
   A1->( DbGoBottom() )
   Say( "A1 reads A2's record", { A1->( RecNo() ), A1->N } )
   DbCloseAll()

   // An exclusive open keeps every other open out; the flag tells.
   DbUseArea( .T., , "dbl", "EXCL", .F. )
   Check( "shared open of a table open exclusively", {|| DbUseArea( .T., , "dbl", "OTHER", .T. ), NetErr() } )
   Say( "the failed area is not open", { Used(), Select( "OTHER" ) } )
   DbCloseAll()
   Say( "exclusive tables answer every lock", { ( DbUseArea( .T., , "dbl" ), RLock() ), FLock(), DbRLockList() } )
   DbCloseAll()
   Check( "RLOCK no area", {|| RLock() } )
   Check( "DBRLOCKLIST no area", {|| DbRLockList() } )
   Check( "DBUNLOCK no area", {|| DbUnlock() } )
RETURN

#include "dbshow.ch"
