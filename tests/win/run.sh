#!/usr/bin/env bash
# The window test program end to end.
#   run.sh CASE WINAPP SOURCEDIR CVPIX
#   headless    the script winapp.ui: the log, the transcript and the snapshot's pixels
#   unattended  no script, no terminal: SC_CLOSE ends it, exit code 0
#   refused     no script and a window that will not close: exit code 3 after three rounds
#   x11         the same actions through xdotool under Xvfb: the same log, and a
#               screenshot equal to the headless snapshot (skipped without Xvfb)
set -u
case_name=$1; app=$2; src=$3; cvpix=$4
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT
cd "$work"
fail=0
expect_eq() {  # what expected actual
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1"; echo "--- expected"; printf '%s\n' "$2"; echo "--- actual"; printf '%s\n' "$3"; fail=1
  fi
}

headless() {
  CV_DISPLAY=headless CV_UI_SCRIPT=$src/winapp.ui CV_UI_TRANSCRIPT=$work/transcript.txt "$app" >log.txt 2>err.txt </dev/null
  echo $? >rc.txt
}

case "$case_name" in
  headless)
    headless
    expect_eq "exit code" 0 "$(cat rc.txt)"
    expect_eq "log" "$(cat "$src/winapp.log")" "$(cat log.txt)"
    expect_eq "transcript" "$(cat "$src/winapp.ts")" "$(cat transcript.txt)"
    expect_eq "error output" "" "$(cat err.txt)"
    "$cvpix" check "$src/winapp.png.check" "$work" || fail=1
    ;;
  unattended)
    CV_DISPLAY=headless "$app" >log.txt 2>err.txt </dev/null
    expect_eq "exit code" 0 "$?"
    expect_eq "log" "$(printf 'create\nclose\ndestroy\nquit 0')" "$(cat log.txt)"
    expect_eq "error output" 'unattended: SC_CLOSE to the application window "Corvina window test"' "$(cat err.txt)"
    ;;
  refused)
    CV_DISPLAY=headless "$app" --refuse-close >log.txt 2>err.txt </dev/null
    expect_eq "exit code" 3 "$?"
    expect_eq "log" "$(printf 'create\nclose\nclose\nclose')" "$(cat log.txt)"
    expect_eq "rounds" 3 "$(grep -c '^unattended: SC_CLOSE' err.txt)"
    grep -q "stopping it (exit code 3)" err.txt || { echo "FAIL: no stop message"; cat err.txt; fail=1; }
    ;;
  x11)
    for tool in Xvfb xdotool import compare; do
      command -v $tool >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"; exit 77; }
    done
    headless
    expect_eq "headless exit code" 0 "$(cat rc.txt)"
    mv log.txt headless.log
    display=:$((90 + RANDOM % 400))
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >xvfb.txt 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do DISPLAY=$display xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
    export DISPLAY=$display
    CV_DISPLAY=x11 "$app" >log.txt 2>err.txt </dev/null &
    app_pid=$!
    pids+=($app_pid)
    id=$(timeout 10 xdotool search --sync --name "^Corvina window test$" | head -1)
    [ -n "$id" ] || { echo "FAIL: the window did not appear"; cat err.txt; exit 1; }
    sleep 0.6   # the program's 300 ms timer
    # The button's middle (frame 4 + 20 + 50, frame 4 + caption 19 + 20 + 14), then the client.
    xdotool mousemove --window "$id" 74 57 click 1
    sleep 0.2
    xdotool mousemove --window "$id" 34 143 click 1
    sleep 0.2
    xdotool type --delay 50 ab
    sleep 0.5
    import -window "$id" shot.png
    xdotool key alt+F4
    for _ in $(seq 50); do kill -0 $app_pid 2>/dev/null || break; sleep 0.1; done
    wait $app_pid; rc=$?
    expect_eq "x11 exit code" 0 "$rc"
    expect_eq "x11 log" "$(cat headless.log)" "$(cat log.txt)"
    differing=$(compare -metric AE shot.png winapp.png diff.png 2>&1)
    expect_eq "pixels differing from the headless snapshot" 0 "$differing"
    ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac
if [ $fail != 0 ]; then echo "--- error output"; cat "$work/err.txt" 2>/dev/null; fi
exit $fail
