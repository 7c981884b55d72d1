#!/usr/bin/env bash
# Compile speed of cvc: generates a module of about LINES lines (default 10000) of
# ordinary code (functions with locals, loops, conditions, calls, blocks, strings,
# arrays and sends) and prints how long cvc takes to compile it to C++.
#   bench/compile_speed.sh [LINES] [CVC]
set -euo pipefail
lines=${1:-10000}
here=$(cd "$(dirname "$0")/.." && pwd)
cvc=${2:-$here/build/default/compiler/cvc}
[ -x "$cvc" ] || { echo "cvc not found at $cvc (build it first)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v lines="$lines" 'BEGIN {
  print "// generated for the compile-speed benchmark"
  print "STATIC s_nTotal := 0"
  n = 2; f = 0
  while (n < lines) {
    f++
    printf "FUNCTION Work%d( nCount, cText )\n", f
    print  "   LOCAL i, nSum := 0, aList := {}, bAdd := {| x, y | x + y + nSum }"
    print  "   FOR i := 1 TO nCount STEP 2"
    print  "      IF i % 3 == 0 .AND. nSum < 1000"
    print  "         nSum += Eval( bAdd, i, 2 ) * 3 - 1"
    print  "      ELSEIF i % 5 == 0"
    print  "         AAdd( aList, { i, cText + \"-\" + LTrim( Str( i ) ) } )"
    print  "      ELSE"
    print  "         nSum := nSum + Len( aList ) + IIf( Empty( cText ), 1, 2 )"
    print  "      ENDIF"
    print  "   NEXT"
    print  "   DO WHILE nSum > 10"
    print  "      nSum := Int( nSum / 2 )"
    print  "   ENDDO"
    print  "   DO CASE"
    print  "   CASE nSum == 1"
    print  "      s_nTotal++"
    print  "   OTHERWISE"
    print  "      s_nTotal += nSum"
    print  "   ENDCASE"
    printf "RETURN Work%d_Tail( aList, nSum )\n\n", f
    printf "STATIC FUNCTION Work%d_Tail( aList, nSum )\n", f
    print  "RETURN Len( aList ) * nSum + s_nTotal\n"
    n += 25
  }
}' > "$work/big.prg"
count=$(wc -l < "$work/big.prg")
start=$(date +%s.%N)
"$cvc" "$work/big.prg" -o "$work/big.cpp"
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v n="$count" 'BEGIN { printf "cvc: %d lines in %.3f s\n", n, e - s }'
