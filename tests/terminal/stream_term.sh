#!/usr/bin/env bash
# Stream-mode checks (standard output a file): Ctrl+Break from outside (SIGINT) cancels
# the program with the cancel trace unless setting 12 is off, a second one ends a program
# that never polls, and CV_SCREEN_DUMP writes the final screen.
#   stream_term.sh CASE CVRUN SOURCEDIR
set -u
case_name=$1 cvrun=$2 src=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail=0
failure() { echo "FAIL ($case_name): $*"; echo "--- stdout"; cat out; echo "--- stderr"; cat err; fail=1; }

# run_breaking ARG: starts loop.prg, sends SIGINT once it loops, waits for its end.
run_breaking() {
  "$cvrun" "$src/tty/loop.prg" "$1" >out 2>err </dev/null &
  local pid=$! i
  for i in $(seq 100); do
    grep -q LOOPING err 2>/dev/null && break
    sleep 0.05
  done
  kill -INT "$pid"
  wait "$pid"
  echo $? >rc
}

case "$case_name" in
  break)
    run_breaking on
    [ "$(cat rc)" = 0 ] || failure "exit code $(cat rc)"
    grep -q "^Cancelled at: MAIN ([0-9]*)$" err || failure "no cancel trace"
    grep -q "^exit procedure ran$" err || failure "the exit procedures did not run"
    grep -q "not cancelled" out && failure "the program went on"
    ;;
  break-off)
    run_breaking off
    [ "$(cat rc)" = 0 ] || failure "exit code $(cat rc)"
    grep -q "Cancelled" err && failure "cancelled with setting 12 off"
    grep -q "not cancelled" out || failure "the program did not go on"
    ;;
  stuck)
    # A loop without calls never polls: the second Ctrl+Break ends the process.
    "$cvrun" "$src/tty/loop.prg" stuck >out 2>err </dev/null &
    pid=$!
    for _ in $(seq 100); do grep -q LOOPING err 2>/dev/null && break; sleep 0.05; done
    kill -INT "$pid"; sleep 0.2
    kill -0 "$pid" 2>/dev/null || failure "ended by the first break"
    kill -INT "$pid"
    wait "$pid"
    rc=$?
    [ "$rc" = 130 ] || failure "exit code $rc, expected 130 (SIGINT)"
    ;;
  dump)
    CV_SCREEN_DUMP=$work/screen.txt "$cvrun" "$src/tty/dump.prg" >out 2>err </dev/null
    [ "$(cat out)" = stdout ] || failure "standard output holds more than the program wrote"
    printf '+--------+\n| dump   |\n+--------+\n' >want
    head -3 screen.txt >got
    cmp -s want got || failure "screen dump: $(cat got)"
    [ "$(wc -l <screen.txt)" = 25 ] || failure "the dump has $(wc -l <screen.txt) lines"
    ;;
  *)
    echo "unknown case $case_name"; exit 2 ;;
esac
exit $fail
