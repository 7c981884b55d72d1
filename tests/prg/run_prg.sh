#!/usr/bin/env bash
# Runs one program test: cvrun NAME.prg, then compares standard output with NAME.out,
# the exit code with NAME.rc (0 when absent) and, when NAME.err exists, standard error
# with it. NAME.args, when present, holds the program's arguments as a shell writes them
# (words on one line; quotes group words, "" is an empty argument).
# With NAME.merge present, standard error goes into standard output (as on a terminal,
# where both show on one screen) and NAME.out holds both.
# The program runs in a scratch folder so the files it writes stay there.
#   run_prg.sh CVRUN DIR NAME
set -u
cvrun=$1 dir=$2 name=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
args=()
[ -f "$dir/$name.args" ] && eval "args=( $(cat "$dir/$name.args") )"
if [ -f "$dir/$name.merge" ]; then
  "$cvrun" "$dir/$name.prg" "${args[@]}" >"$work/stdout" 2>&1 </dev/null
  rc=$?
  sed -i "s|$dir/||g" "$work/stdout"
  : >"$work/stderr"
else
  "$cvrun" "$dir/$name.prg" "${args[@]}" >"$work/stdout" 2>"$work/stderr" </dev/null
  rc=$?
fi
# messages name the program by the path it was run with: drop the folder
sed -i "s|$dir/||g" "$work/stderr"
status=0
want_rc=0
[ -f "$dir/$name.rc" ] && want_rc=$(tr -d ' \n\r' <"$dir/$name.rc")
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
if [ $status -ne 0 ] && [ -s "$work/stderr" ] && [ ! -f "$dir/$name.err" ]; then
  echo "standard error:"; head -50 "$work/stderr"
fi
exit $status
