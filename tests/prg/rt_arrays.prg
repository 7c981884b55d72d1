// Array functions: ARRAY, AADD, ASIZE, ATAIL, AINS, ADEL, ASCAN, AEVAL and ASORT, with
// their errors; ASORT of mixed kinds with and without a block, ranges, and a block
// that shrinks the array under the sort.

PROCEDURE Main()
   LOCAL a, b, n, o

   a := Array( 2, 3 )
   a[ 1, 1 ] := 5
   Show( "Array(2,3)", a )
   Show( "Array()", Array() )
   Show( "Array(2,'x')", Array( 2, "x" ) )
   Show( "Array(0)", Array( 0 ) )
   Show( "Array(2,0)", Array( 2, 0 ) )
   Show( "Array(2,-1)", TryArgs( {|| Array( 2, -1 ) } ) )
   Show( "Array(-1)", TryArgs( {|| Array( -1 ) } ) )

   a := {}
   Show( "AAdd returns", AAdd( a, 1 ) )
   AAdd( a, "x" )
   Show( "AAdd", a )
   Show( "AAdd(a)", TryArgs( {|| AAdd( a ) } ) )
   Show( "AAdd('x',1)", TryArgs( {|| AAdd( "x", 1 ) } ) )
   Show( "AAdd('x',1) subst", Subst( {|| AAdd( "x", 1 ) } ) )

   Show( "ASize 3", ASize( a, 3 ) )
   Show( "ASize -5", ASize( a, -5 ) )
   Show( "ASize(a)", TryArgs( {|| ASize( a ) } ) )
   Show( "ASize('x',1)", TryArgs( {|| ASize( "x", 1 ) } ) )

   Show( "ATail", ATail( { 1, 2, 3 } ) )
   Show( "ATail {}", ATail( {} ) )
   Show( "ATail 'x'", ATail( "x" ) )

   Show( "AIns 2", AIns( { 1, 2, 3 }, 2 ) )
   Show( "AIns 9", AIns( { 1, 2, 3 }, 9 ) )
   Show( "AIns 'x'", AIns( { 1, 2, 3 }, "x" ) )
   Show( "AIns non-array", AIns( "x", 1 ) )
   Show( "ADel 1", ADel( { 1, 2, 3 }, 1 ) )
   Show( "ADel 5", ADel( { 1, 2, 3 }, 5 ) )
   Show( "ADel non-array", ADel( 5, 1 ) )

   a := { 1, 2, 3, 2 }
   Show( "AScan 2", AScan( a, 2 ) )
   Show( "AScan 2 from 3", AScan( a, 2, 3 ) )
   Show( "AScan 3 in 1..2", AScan( a, 3, 1, 2 ) )
   Show( "AScan block", AScan( a, {| x | x > 1 } ) )
   Show( "AScan no value", AScan( a ) )
   Show( "AScan non-array", AScan( "x", 1 ) )
   Show( "AScan string", AScan( { 1, "ab", "a" }, "a" ) )

   n := 0
   AEval( a, {| x, i | n += x * i } )
   Show( "AEval sum", LTrim( Str( n ) ) )
   n := 0
   AEval( a, {| x | n += x }, 2, 2 )
   Show( "AEval 2,2", LTrim( Str( n ) ) )
   Show( "AEval returns", AEval( { 1 }, {|| NIL } ) )
   Show( "AEval(a)", TryArgs( {|| AEval( a ) } ) )
   Show( "AEval('x')", TryArgs( {|| AEval( "x", {|| NIL } ) } ) )

   // ASORT: the ordering by kind, ranges, blocks.
   Show( "ASort mixed", ASort( { 3, "b", 1, .T., "a" } ) )
   Show( "ASort kinds", ASort( { NIL, 2, CToD( "12/24/01" ), {}, "z", .F., {|| 1 }, .T., 1.5, ;
                                CToD( "01/01/01" ) } ) )
   Show( "ASort strings", ASort( { "pear", "apple", "fig", "Zed" } ) )
   Show( "ASort 2", ASort( { 5, 4, 3, 2, 1 }, 2 ) )
   Show( "ASort 2,0", ASort( { 5, 4, 3, 2, 1 }, 2, 0 ) )
   Show( "ASort 2,2", ASort( { 5, 4, 3, 2, 1 }, 2, 2 ) )
   Show( "ASort 7", ASort( { 5, 4, 3, 2, 1 }, 7 ) )
   Show( "ASort 0", ASort( { 5, 4, 3, 2, 1 }, 0 ) )
   Show( "ASort -3", ASort( { 5, 4, 3, 2, 1 }, -3 ) )
   Show( "ASort 1,9", ASort( { 5, 4, 3, 2, 1 }, 1, 9 ) )
   Show( "ASort desc", ASort( { 1, 3, 5, 2, 4 },,, {| x, y | x > y } ) )
   Show( "ASort number block", ASort( { 3, 1, 2 },,, {|| 0 } ) )
   Show( "ASort mixed block", ASort( { 3, "b", 1, .T., "a" },,, {| x, y | ValType( x ) > ValType( y ) } ) )
   a := { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10 }
   ASort( a )
   Show( "ASort 20", a )
   o := ErrorNew()
   Show( "ASort object", ASort( o ) )
   Show( "ASort 'x'", ASort( "x" ) )

   // Collections during the sort keep every element, the pivot included.
   a := { { 3, "c" }, { 1, "a" }, { 4, "d" }, { 2, "b" }, { 5, "e" } }
   ASort( a,,, {| x, y | CV_GCall(), x[ 1 ] < y[ 1 ] } )
   Show( "ASort collecting", a )

   // A block that stores into the array while the pivot is out of it loses nothing and
   // leaks nothing.
   CV_GCall()
   n := Memory( 1001 )
   b := SortWriting()
   CV_GCall()
   n := Memory( 1001 ) - n
   Show( "ASort writing block", LTrim( Str( b ) ) )
   Show( "ASort writing block frees all", n == 0 )

   // A comparison block that shrinks the array stops the sort.
   a := { 5, 4, 3, 2, 1, 0, 9, 8 }
   b := ASort( a,,, {| x, y | ASize( a, 2 ), x < y } )
   Show( "ASort shrunk", a )
   Show( "ASort shrunk returns", b )
   // One that breaks out of the sort leaves every element in the array.
   a := { 5, 4, 3, 2, 1 }
   BEGIN SEQUENCE
      ASort( a,,, {| x, y | Break( NIL ), x < y } )
   END SEQUENCE
   Show( "ASort broken", ASort( AClone5( a ) ) )
RETURN

// Sorts with a block that overwrites the first element on every comparison; the
// answer is ten times the number of elements plus the number of texts that remain
// (a number, so that the answer itself holds no memory).
STATIC FUNCTION SortWriting()
   LOCAL a := { 3, 1, 2, 5, 4 }, i, nTexts := 0
   ASort( a,,, {| x, y | a[ 1 ] := Space( 20 ), ValType( x ) == "N" .AND. ValType( y ) == "N" .AND. x < y } )
   FOR i := 1 TO Len( a )
      IF ValType( a[ i ] ) == "C"
         nTexts++
      ENDIF
   NEXT
RETURN Len( a ) * 10 + nTexts

// The first five elements of a, as a new array (a sorted copy shows that none is lost).
STATIC FUNCTION AClone5( a )
   LOCAL aCopy := {}, i
   FOR i := 1 TO Len( a )
      AAdd( aCopy, a[ i ] )
   NEXT
RETURN aCopy

// Evaluates the block; an error becomes "E gen/sub OPERATION {arguments}".
STATIC FUNCTION TryArgs( bCode )
   LOCAL oErr, xResult
   LOCAL bOld := ErrorBlock( {| e | Break( e ) } )
   BEGIN SEQUENCE
      xResult := Eval( bCode )
   RECOVER USING oErr
      xResult := "E " + LTrim( Str( oErr:GenCode ) ) + "/" + LTrim( Str( oErr:SubCode ) ) + ;
                 " " + oErr:Operation + " " + Img( oErr:Args )
   END SEQUENCE
   ErrorBlock( bOld )
RETURN xResult

#include "rt_common.ch"
