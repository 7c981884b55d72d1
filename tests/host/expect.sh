#!/usr/bin/env bash
# expect.sh RC ERR_REGEX OUT_REGEX -- COMMAND ARGS...
# Runs the command and checks its exit code and that its error output and standard
# output match the extended regular expressions (empty regex: not checked).
rc=$1; errre=$2; outre=$3; shift 4
out=$(mktemp); err=$(mktemp)
"$@" >"$out" 2>"$err" </dev/null
got=$?
status=0
if [ "$got" != "$rc" ]; then echo "exit code $got, expected $rc"; status=1; fi
if [ -n "$errre" ] && ! grep -Eq -- "$errre" "$err"; then echo "stderr does not match: $errre"; status=1; fi
if [ -n "$outre" ] && ! grep -Eq -- "$outre" "$out"; then echo "stdout does not match: $outre"; status=1; fi
if [ $status != 0 ]; then echo "--- stdout"; cat "$out"; echo "--- stderr"; cat "$err"; fi
rm -f "$out" "$err"
exit $status
