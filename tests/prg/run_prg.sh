#!/usr/bin/env bash
# Runs one program test: cvrun NAME.prg, then compares standard output with NAME.out,
# the exit code with NAME.exit (0 when absent) and, when NAME.err exists, standard error
# with it; NAME.errhead and NAME.errtail, when present, hold the first and the last lines
# of standard error (for an error output too long or too variable to keep whole).
# NAME.args, when present, holds the program's arguments as a shell writes them (words on
# one line; quotes group words, "" is an empty argument); arguments given after NAME take
# its place. NAME.env, when present, holds VAR=value lines for the
# program's environment; NAME.ulimit holds lines of ulimit options to run it under (an
# address-space limit, -v, is left out for a sanitizer build, which reserves terabytes).
# NAME.stdin, when present, is the program's standard input (else /dev/null).
# NAME.gen, when present, is a bash script run first in the scratch folder: the files it
# writes there (sources too large to keep) are found by #include (cvrun -I).
# With NAME.merge present, standard error goes into standard output (as on a terminal,
# where both show on one screen) and NAME.out holds both.
# The program runs in a scratch folder so the files it writes stay there.
#   run_prg.sh CVRUN DIR NAME [ARGS...]
set -u
cvrun=$1 dir=$2 name=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
args=()
if [ $# -gt 0 ]; then
  args=("$@")
elif [ -f "$dir/$name.args" ]; then
  eval "args=( $(cat "$dir/$name.args") )"
fi
if [ -f "$dir/$name.env" ]; then
  while IFS= read -r line; do
    [ -n "$line" ] && export "$line"
  done <"$dir/$name.env"
fi
input=/dev/null
[ -f "$dir/$name.stdin" ] && input=$dir/$name.stdin
include=()
if [ -f "$dir/$name.gen" ]; then
  bash "$dir/$name.gen" || { echo "$name.gen failed"; exit 1; }
  include=(-I "$work")
fi
limits=()
if [ -f "$dir/$name.ulimit" ]; then
  sanitized=0
  ldd "$cvrun" 2>/dev/null | grep -q 'lib[at]san' && sanitized=1
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    [ $sanitized = 1 ] && [[ "$line" == -v* ]] && continue
    limits+=("$line")
  done <"$dir/$name.ulimit"
fi
(
  for limit in "${limits[@]}"; do
    # shellcheck disable=SC2086
    ulimit $limit || exit 125
  done
  if [ -f "$dir/$name.merge" ]; then exec 2>&1; fi
  exec "$cvrun" "${include[@]}" "$dir/$name.prg" "${args[@]}"
) >"$work/stdout" 2>"$work/stderr" <"$input"
rc=$?
# messages name the program by the path it was run with: drop the folders
sed -i "s|$dir/||g; s|$work/||g" "$work/stderr"
[ -f "$dir/$name.merge" ] && sed -i "s|$dir/||g; s|$work/||g" "$work/stdout"
status=0
want_rc=0
[ -f "$dir/$name.exit" ] && want_rc=$(tr -d ' \n\r' <"$dir/$name.exit")
if [ "$rc" != "$want_rc" ]; then
  echo "exit code $rc, expected $want_rc"
  status=1
fi
if [ -f "$dir/$name.out" ]; then
  if ! diff -u "$dir/$name.out" "$work/stdout" >"$work/diff"; then
    echo "standard output differs:"; cat "$work/diff"; status=1
  fi
elif [ -s "$work/stdout" ]; then
  echo "unexpected standard output (no $name.out):"; cat "$work/stdout"; status=1
fi
if [ -f "$dir/$name.err" ]; then
  if ! diff -u "$dir/$name.err" "$work/stderr" >"$work/diff"; then
    echo "standard error differs:"; cat "$work/diff"; status=1
  fi
fi
for part in head tail; do
  [ -f "$dir/$name.err$part" ] || continue
  lines=$(wc -l <"$dir/$name.err$part")
  "$part" -n "$lines" "$work/stderr" >"$work/err$part"
  if ! diff -u "$dir/$name.err$part" "$work/err$part" >"$work/diff"; then
    echo "standard error's $part differs:"; cat "$work/diff"; status=1
  fi
done
if [ $status -ne 0 ] && [ -s "$work/stderr" ] && [ ! -f "$dir/$name.err" ]; then
  echo "standard error:"; head -50 "$work/stderr"
fi
exit $status
