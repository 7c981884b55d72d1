#!/usr/bin/env bash
# Runs cvc on every broken program NAME.prg of a folder: cvc must fail, write nothing,
# and print exactly the messages of NAME.expected on standard error.
#   expect_errors.sh CVC DIR
set -u
cvc=$1 dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
cd "$dir"
for prg in *.prg; do
  name=${prg%.prg}
  "$cvc" "$prg" -o "$work/$name.cpp" 2>"$work/$name.err" >/dev/null
  rc=$?
  if [ $rc -eq 0 ]; then echo "$prg: cvc succeeded"; status=1; fi
  if [ -e "$work/$name.cpp" ]; then echo "$prg: output written despite errors"; status=1; fi
  if ! diff -u "$name.expected" "$work/$name.err"; then status=1; fi
done
exit $status
