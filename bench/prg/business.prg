// Business-shaped kernels: code written the way programs of this family are written,
// not tuned for the machine. Each prints its name, its result and its time in seconds.
// Run with: cvrun business.prg [name [scale]]   (no name: every kernel; scale 10 is the
// full size, 1 the tenth that bench/run --check and bench/callgrind use)
// The Lua 5.4 and Python 3 twins are bench/peers/business.lua and business.py.

STATIC nSeed

FUNCTION Main( cOnly, cScale )
   LOCAL nScale := iif( cScale == NIL, 10, Val( cScale ) )
   LOCAL aKernels := { ;
      { "qsort",    {|| QSortKernel( nScale ) } }, ;
      { "report",   {|| ReportKernel( nScale ) } }, ;
      { "scan",     {|| ScanKernel( nScale ) } }, ;
      { "cases",    {|| CasesKernel( nScale ) } }, ;
      { "sieve",    {|| SieveKernel( nScale ) } }, ;
      { "objects",  {|| ObjectsKernel( nScale ) } }, ;
      { "matrix",   {|| MatrixKernel( nScale ) } }, ;
      { "blocksort", {|| BlockSortKernel( nScale ) } }, ;
      { "deeprec",  {|| DeepRecKernel( nScale ) } }, ;
      { "strbuild", {|| StrBuildKernel( nScale ) } }, ;
      { "lookup",   {|| LookupKernel( nScale ) } }, ;
      { "vmsim",    {|| VmSimKernel( nScale ) } } }
   LOCAL i
   FOR i := 1 TO Len( aKernels )
      IF cOnly == NIL .OR. cOnly == aKernels[ i, 1 ]
         Report( aKernels[ i, 1 ], aKernels[ i, 2 ] )
      ENDIF
   NEXT
RETURN NIL

STATIC FUNCTION Report( cName, bKernel )
   LOCAL nStart := Seconds()
   LOCAL xResult := Eval( bKernel )
   LOCAL nTime := Seconds() - nStart
   ? cName, LTrim( Str( xResult, 20, 0 ) ), LTrim( Str( nTime, 10, 3 ) )
RETURN NIL

// A small linear congruential generator: every value stays a whole number below 2^31.
STATIC FUNCTION Rnd()
   nSeed := ( nSeed * 1103 + 12345 ) % 1000003
RETURN nSeed

// ---------------------------------------------------------------- qsort
// Recursive quicksort with swaps, then a weighted checksum of the sorted array.
STATIC FUNCTION QSortKernel( nScale )
   LOCAL n := 20000 * nScale, a := Array( n ), i, nSum := 0
   nSeed := 1
   FOR i := 1 TO n
      a[ i ] := Rnd()
   NEXT
   QSort( a, 1, n )
   FOR i := 1 TO n
      nSum := nSum + a[ i ] * ( i % 7 )
   NEXT
RETURN nSum

STATIC PROCEDURE QSort( a, nLo, nHi )
   LOCAL nPivot, i, j, x
   DO WHILE nLo < nHi
      nPivot := a[ Int( ( nLo + nHi ) / 2 ) ]
      i := nLo
      j := nHi
      DO WHILE i <= j
         DO WHILE a[ i ] < nPivot
            i++
         ENDDO
         DO WHILE a[ j ] > nPivot
            j--
         ENDDO
         IF i <= j
            x := a[ i ]
            a[ i ] := a[ j ]
            a[ j ] := x
            i++
            j--
         ENDIF
      ENDDO
      IF j - nLo < nHi - i
         QSort( a, nLo, j )
         nLo := i
      ELSE
         QSort( a, i, nHi )
         nHi := j
      ENDIF
   ENDDO
RETURN

// ---------------------------------------------------------------- report
// Lines of a sales report: padded names, quantities, prices with a picture, pages
// joined into one text each; the result is the length of every page and the
// positions of the first "5" in every line.
STATIC FUNCTION ReportKernel( nScale )
   LOCAL aNames := { "Anchor bolts", "Brass hinges", "Copper wire", "Drill bits", ;
      "Epoxy glue", "Fence posts", "Garden hose", "Hex nuts", "Insulation", "Jigsaw blades" }
   LOCAL n := 10000 * nScale, i, cLine, cPage := "", nLines := 0, nTotal := 0, nCheck := 0
   LOCAL nQty, nPrice
   FOR i := 1 TO n
      nQty := i % 97 + 1
      nPrice := ( i % 1000 ) * 1.25 + 0.5
      cLine := PadR( aNames[ i % 10 + 1 ], 16 ) + PadL( LTrim( Str( nQty ) ), 6 ) + ;
         "  " + Transform( nPrice * nQty, "999,999.99" ) + "  " + Str( i, 8 )
      nCheck := nCheck + At( "5", cLine )
      cPage := cPage + cLine + Chr( 13 ) + Chr( 10 )
      nLines++
      IF nLines == 50
         nTotal := nTotal + Len( cPage )
         cPage := ""
         nLines := 0
      ENDIF
   NEXT
RETURN nTotal + Len( cPage ) + nCheck

// ---------------------------------------------------------------- scan
// A delimited text cut into lines and fields with At and SubStr; the quantities are
// summed and the names' lengths counted.
STATIC FUNCTION ScanKernel( nScale )
   LOCAL cText := "", i, nRound, nSum := 0, c, n, cLine, nComma, cName, nLen := 0
   LOCAL nLines := 400 * nScale
   nSeed := 7
   FOR i := 1 TO nLines
      cText := cText + "item" + LTrim( Str( Rnd() % 1000 ) ) + "," + LTrim( Str( Rnd() % 100 ) ) + ;
         "," + LTrim( Str( i ) ) + Chr( 10 )
   NEXT
   FOR nRound := 1 TO 5
      c := cText
      DO WHILE ( n := At( Chr( 10 ), c ) ) > 0
         cLine := Left( c, n - 1 )
         c := SubStr( c, n + 1 )
         nComma := At( ",", cLine )
         cName := Left( cLine, nComma - 1 )
         cLine := SubStr( cLine, nComma + 1 )
         nComma := At( ",", cLine )
         nSum := nSum + Val( Left( cLine, nComma - 1 ) )
         nLen := nLen + Len( cName )
      ENDDO
   NEXT
RETURN nSum * 1000 + nLen

// ---------------------------------------------------------------- cases
// Nested loops through IF/ELSEIF chains and DO CASE.
STATIC FUNCTION CasesKernel( nScale )
   LOCAL i, j, k, nA := 0, nB := 0, nC := 0, nD := 0
   FOR i := 1 TO 100 * nScale
      FOR j := 1 TO 1000
         k := ( i * j ) % 11
         DO CASE
         CASE k == 0
            nA := nA + 1
         CASE k < 3
            nB := nB + k
         CASE k < 7
            nC := nC + 1
         OTHERWISE
            nD := nD + ( k % 3 )
         ENDCASE
         IF ( i + j ) % 5 == 0
            nA := nA + 2
         ELSEIF ( i + j ) % 5 == 1
            nB := nB - 1
         ELSEIF j > i
            nC := nC + 1
         ELSE
            nD := nD - 1
         ENDIF
      NEXT
   NEXT
RETURN nA * 1000000 + nB * 10000 + nC * 100 + nD

// ---------------------------------------------------------------- sieve
// The primes below n, sieved over an array of logicals with a variable STEP.
STATIC FUNCTION SieveKernel( nScale )
   LOCAL n := 200000 * nScale, aFlags := Array( n ), i, j, nCount := 0
   AFill( aFlags, .T. )
   aFlags[ 1 ] := .F.
   FOR i := 2 TO Int( Sqrt( n ) )
      IF aFlags[ i ]
         FOR j := i * i TO n STEP i
            aFlags[ j ] := .F.
         NEXT
      ENDIF
   NEXT
   FOR i := 1 TO Len( aFlags )
      IF aFlags[ i ]
         nCount++
      ENDIF
   NEXT
RETURN nCount

STATIC FUNCTION AFill( a, x )
   LOCAL i
   FOR i := 1 TO Len( a )
      a[ i ] := x
   NEXT
RETURN a

// ---------------------------------------------------------------- objects
// Many small objects with fields and methods, kept in an array and summed.
STATIC FUNCTION ObjectsKernel( nScale )
   LOCAL aItems := {}, i, nSum := 0, o
   FOR i := 1 TO 20000 * nScale
      AAdd( aItems, TLine():New( i % 50 + 1, ( i % 400 ) + 1 ) )
   NEXT
   FOR i := 1 TO Len( aItems )
      o := aItems[ i ]
      IF o:Quantity() > 25
         o:Discount( 10 )
      ENDIF
      nSum := nSum + o:Total()
   NEXT
RETURN nSum

CLASS TLine
   DATA nQty
   DATA nPrice
   DATA nOff
   METHOD New( nQty, nPrice )
   METHOD Quantity()
   METHOD Discount( nPercent )
   METHOD Total()
ENDCLASS

METHOD New( nQty, nPrice ) CLASS TLine
   ::nQty := nQty
   ::nPrice := nPrice
   ::nOff := 0
RETURN Self

METHOD Quantity() CLASS TLine
RETURN ::nQty

METHOD Discount( nPercent ) CLASS TLine
   ::nOff := Int( ::nPrice * nPercent / 100 )
RETURN Self

METHOD Total() CLASS TLine
RETURN ::nQty * ( ::nPrice - ::nOff )

// ---------------------------------------------------------------- matrix
// The product of two matrices held as arrays of arrays, indexed a[ i, k ].
STATIC FUNCTION MatrixKernel( nScale )
   LOCAL n := Int( 30 * Sqrt( nScale ) ), a, b, c, i, j, k, nSum, nRound, nTotal := 0
   a := Array( n, n )
   b := Array( n, n )
   FOR i := 1 TO n
      FOR j := 1 TO n
         a[ i, j ] := ( i + j ) % 10
         b[ i, j ] := ( i * j ) % 10
      NEXT
   NEXT
   FOR nRound := 1 TO 4
      c := Array( n, n )
      FOR i := 1 TO n
         FOR j := 1 TO n
            nSum := 0
            FOR k := 1 TO n
               nSum := nSum + a[ i, k ] * b[ k, j ]
            NEXT
            c[ i, j ] := nSum
         NEXT
      NEXT
      FOR i := 1 TO n
         nTotal := nTotal + c[ i, i ] + c[ i, n - i + 1 ]
      NEXT
   NEXT
RETURN nTotal

// ---------------------------------------------------------------- blocksort
// Records sorted with ASort and a comparison block, summed with AEval.
STATIC FUNCTION BlockSortKernel( nScale )
   LOCAL n := 5003 * nScale, aRecs := Array( n ), i, nSum := 0, nRound
   FOR nRound := 1 TO 2
      FOR i := 1 TO n
         aRecs[ i ] := { i, ( i * 7919 + nRound ) % n, "R" + LTrim( Str( i ) ) }
      NEXT
      ASort( aRecs, , , {| x, y | x[ 2 ] < y[ 2 ] } )
      i := 0
      AEval( aRecs, {| r | i++, nSum := nSum + r[ 1 ] * ( i % 13 ) } )
   NEXT
RETURN nSum

// ---------------------------------------------------------------- deeprec
// Recursion a few thousand levels deep with several parameters and locals.
STATIC FUNCTION DeepRecKernel( nScale )
   LOCAL nRound, nSum := 0
   FOR nRound := 1 TO 40 * nScale
      nSum := nSum + Walk( 2000, nRound, 0, "n" )
   NEXT
RETURN nSum

STATIC FUNCTION Walk( nDepth, nStep, nAcc, cTag )
   LOCAL nHere := nDepth % 10 + nStep, nNext
   IF nDepth == 0
      RETURN nAcc + Len( cTag )
   ENDIF
   nNext := nAcc + nHere
   IF nNext > 100000
      nNext := nNext - 100000
   ENDIF
RETURN Walk( nDepth - 1, nStep, nNext, cTag ) + nHere % 2

// ---------------------------------------------------------------- strbuild
// Lines built word by word in DO WHILE loops, then scanned character by character.
STATIC FUNCTION StrBuildKernel( nScale )
   LOCAL aWords := { "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta" }
   LOCAL nRound, cLine, n := 0, nVowels := 0, nLen := 0, i, c
   FOR nRound := 1 TO 2000 * nScale
      cLine := ""
      DO WHILE Len( cLine ) < 60
         cLine := cLine + aWords[ n % 8 + 1 ] + " "
         n++
      ENDDO
      cLine := Upper( RTrim( cLine ) )
      i := 1
      DO WHILE i <= Len( cLine )
         c := SubStr( cLine, i, 1 )
         IF c $ "AEIOU"
            nVowels++
         ENDIF
         i++
      ENDDO
      nLen := nLen + Len( cLine )
   NEXT
RETURN nLen * 1000 + nVowels

// ---------------------------------------------------------------- lookup
// Codes looked up in a table with AScan, by value and through a block.
STATIC FUNCTION LookupKernel( nScale )
   LOCAL aCodes := {}, aPairs := {}, i, nFound := 0, cKey, nAt
   FOR i := 1 TO 200
      AAdd( aCodes, "C" + StrZero( i * 37 % 1000, 4 ) )
      AAdd( aPairs, { "P" + StrZero( i, 3 ), i * 3 } )
   NEXT
   FOR i := 1 TO 2000 * nScale
      cKey := "C" + StrZero( ( i % 250 ) * 37 % 1000, 4 )
      nAt := AScan( aCodes, cKey )
      nFound := nFound + nAt
      cKey := "P" + StrZero( i % 220 + 1, 3 )
      nAt := AScan( aPairs, {| x | x[ 1 ] == cKey } )
      IF nAt > 0
         nFound := nFound + aPairs[ nAt, 2 ]
      ENDIF
   NEXT
RETURN nFound

// ---------------------------------------------------------------- vmsim
// A small register machine: instructions as arrays, registers indexed through them.
STATIC FUNCTION VmSimKernel( nScale )
   // { op, a, b }: 1 set a := b; 2 add a += reg b; 3 dec a; 4 jump to b if reg a > 0;
   // 5 mod a := reg a % b; 6 halt
   LOCAL aProg := { { 1, 1, 0 }, { 1, 2, 1000 * nScale }, { 1, 3, 7 }, ;
      { 2, 1, 3 }, { 5, 1, 1000 }, { 2, 4, 1 }, { 3, 2, 0 }, { 4, 2, 4 }, { 6, 0, 0 } }
   LOCAL aReg := { 0, 0, 0, 0 }, nPc := 1, aIns, nSteps := 0, nRound
   FOR nRound := 1 TO 20
      aReg[ 4 ] := 0
      nPc := 1
      DO WHILE .T.
         aIns := aProg[ nPc ]
         nSteps++
         DO CASE
         CASE aIns[ 1 ] == 1
            aReg[ aIns[ 2 ] ] := aIns[ 3 ]
         CASE aIns[ 1 ] == 2
            aReg[ aIns[ 2 ] ] := aReg[ aIns[ 2 ] ] + aReg[ aIns[ 3 ] ]
         CASE aIns[ 1 ] == 3
            aReg[ aIns[ 2 ] ]--
         CASE aIns[ 1 ] == 4
            IF aReg[ aIns[ 2 ] ] > 0
               nPc := aIns[ 3 ]
               LOOP
            ENDIF
         CASE aIns[ 1 ] == 5
            aReg[ aIns[ 2 ] ] := aReg[ aIns[ 2 ] ] % aIns[ 3 ]
         OTHERWISE
            EXIT
         ENDCASE
         nPc++
      ENDDO
   NEXT
RETURN nSteps * 10000 + aReg[ 1 ] + aReg[ 4 ]
