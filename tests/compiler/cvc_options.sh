#!/usr/bin/env bash
# cvc's options: -p writes the preprocessed text (compared with NAME.ppo), --list prints
# the listing and writes no file beside the source, -u leaves the standard header out,
# CORVINA_INCLUDE and -I extend the include path.
#   cvc_options.sh CVC DIR
set -u
cvc=$1 dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "$*"; status=1; }

cp "$dir/commands.prg" "$work/"
cd "$work"
"$cvc" -p commands.prg >commands.out 2>err.txt || fail "-p failed: $(cat err.txt)"
diff -u "$dir/commands.ppo" commands.out || fail "-p output differs"
[ -e commands.cpp ] && fail "-p wrote commands.cpp"

"$cvc" --list commands.prg >listing.txt 2>err.txt || fail "--list failed: $(cat err.txt)"
grep -q "MAIN" listing.txt || fail "--list printed no listing"
[ -e commands.cpp ] && fail "--list wrote commands.cpp beside the source"
"$cvc" --list commands.prg -o given.cpp >/dev/null 2>&1 || fail "--list -o failed"
[ -s given.cpp ] || fail "--list -o did not write the file it was given"

# without the standard header the commands are unknown
if "$cvc" -u commands.prg -o u.cpp 2>err.txt; then fail "-u compiled the commands"; fi
grep -q "Cannot open include file\|Syntax error" err.txt || fail "-u: unexpected messages: $(cat err.txt)"

# include folders: -I and CORVINA_INCLUDE, searched after the source's own folder
mkdir -p inc1 inc2
echo '#define FROM_ONE "one"' >inc1/one.ch
echo '#define FROM_TWO "two"' >inc2/two.ch
printf '#include "one.ch"\n#include "two.ch"\nPROCEDURE Main()\n? FROM_ONE, FROM_TWO\nRETURN\n' >inc.prg
CORVINA_INCLUDE="$work/inc2" "$cvc" -I inc1 inc.prg -o inc.cpp 2>err.txt || fail "include path: $(cat err.txt)"
if "$cvc" -I inc1 inc.prg -o inc.cpp 2>err.txt; then fail "two.ch found without CORVINA_INCLUDE"; fi
exit $status
