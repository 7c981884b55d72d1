#!/usr/bin/env bash
# Terminal checks under tmux: a program runs in an 80 x 25 pane of a private tmux server
# (its own -L socket, so runs in parallel never meet), keys are typed with send-keys and
# the screen is read back with capture-pane.
#   tmux_term.sh CASE CVRUN SOURCEDIR
# Exits 77 (skipped) when tmux is not installed.
set -u
export LC_ALL=C.UTF-8  # the screen's text is UTF-8; ${s:i:n} counts characters
case_name=$1 cvrun=$2 src=$3
if ! command -v tmux >/dev/null 2>&1; then
  echo "tmux is not installed: terminal check skipped (scripts/setup.sh installs it)"
  exit 77
fi
work=$(mktemp -d)
sock="cvterm-$$-$case_name"
T() { tmux -L "$sock" -f /dev/null "$@"; }
trap 'T kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT
fail=0
failure() { echo "FAIL ($case_name): $*"; echo "--- screen"; T capture-pane -p -t cv 2>/dev/null; fail=1; }

# start PROGRAM [ARGS]: runs the program through a shell that records the terminal's
# input modes before and after it, its exit code, and then says SHELL-DONE.
start() {
  local prg=$1; shift
  # Job control on (set -m): the program runs as a job of its own, stoppable as in an
  # interactive shell.
  cat >"$work/run.sh" <<EOF
set -m
cd "$work"
stty -g >before
sh -c 'echo \$\$ >pid; exec "\$0" "\$@"' "$cvrun" "$src/tty/$prg" $*
rc=\$?
# Stopped (SIGTSTP): continued in the foreground once the test says go.
while [ \$rc = 148 ]; do
  while [ ! -f go ]; do sleep 0.05; done
  rm -f go
  fg >/dev/null
  rc=\$?
done
echo \$rc >rc
stty -g >after
echo SHELL-DONE
sleep 60
EOF
  T new-session -d -s cv -x 80 -y 25 "env LANG=C.UTF-8 LC_ALL=C.UTF-8 sh $work/run.sh"
}

screen() { T capture-pane -p -J -t cv; }

# wait_for TEXT: until the screen shows the text (5 s at most).
wait_for() {
  local i
  for i in $(seq 100); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.05
  done
  failure "the screen never showed: $1"
  return 1
}

modes() { T display-message -p -t cv '#{alternate_on} #{cursor_flag} #{mouse_any_flag}'; }

expect_eq() {  # what expected actual
  [ "$2" == "$3" ] || failure "$1: expected [$2], got [$3]"
}

# After the program: the normal screen, a visible cursor, no mouse reporting, the input
# modes as before, and the exit code.
expect_restored() {  # exit-code
  wait_for SHELL-DONE || return
  expect_eq "alternate screen, cursor, mouse after the end" "0 1 0" "$(modes)"
  expect_eq "input modes after the end" "$(cat "$work/before")" "$(cat "$work/after")"
  expect_eq "exit code" "$1" "$(cat "$work/rc")"
}

case "$case_name" in
  keys)
    start keys.prg
    wait_for READY || exit 1
    # Escape alone needs its 50 ms; the others can follow each other at once.
    for k in a Enter Tab BTab BSpace; do T send-keys -t cv "$k"; done
    wait_for "271 8" || exit 1
    T send-keys -t cv Escape
    wait_for "271 8 27" || exit 1
    T send-keys -t cv Up Down Left Right Home End PPage NPage IC DC
    T send-keys -t cv F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 S-F1 C-F1 M-F1
    T send-keys -t cv C-Left C-Right C-Up C-Down C-Home C-End C-PPage C-NPage M-Up M-Left M-Down
    T send-keys -t cv M-Right M-Home M-End M-PPage M-NPage M-IC M-DC
    T send-keys -t cv M-a M-z M-1 M-c M-d C-a C-c C-j C-z q
    wait_for DONE || exit 1
    got=$(tr -d '\032' <"$work/keys.txt")
    want="97 13 9 271 8 27 5 24 19 4 1 6 18 3 22 7 28 -1 -2 -3 -4 -5 -6 -7 -8 -9 -40 -41 -10 -20 -30"
    want="$want 26 2 397 401 29 23 31 30 408 411 416 413 407 415 409 417 418 419 286 300 376 302 1 3 10 26"
    expect_eq "key codes" "$want" "$got"
    expect_restored 0
    ;;
  typeahead)
    start typeahead.prg
    wait_for BUSY || exit 1
    T send-keys -t cv -l ABCDEFGHIJKLMNOPQRST
    touch "$work/sent"
    wait_for END || exit 1
    screen | grep -qF "GOT 15 ABCDEFGHIJKLMNO END" || failure "the first 15 keys, in order"
    T send-keys -t cv x
    expect_restored 0
    ;;
  say)
    start say.prg
    wait_for "ROWS 25 COLS 80" || exit 1
    s=$(screen)
    row() { sed -n "$(($1 + 1))p" <<<"$s"; }
    expect_eq "row 2" "     white on blue" "$(row 2 | sed 's/ *$//')"
    r=$(row 3)
    expect_eq "row 3 (cut at the right edge)" "clipp" "${r:75:5}"
    expect_eq "row 4 (cut at the left edge)" "left cut" "$(row 4 | sed 's/ *$//')"
    r=$(row 6)
    expect_eq "box top" "          ╔═══════════════════╗" "${r:0:31}"
    # Control bytes of the text show as the console's glyphs; ESC [2J cleared nothing.
    r=$(row 7)
    expect_eq "row 7" "          ║ ☺←[2J█" "${r:0:18}"
    expect_eq "cursor" "40 12" "$(T display-message -p -t cv '#{cursor_x} #{cursor_y}')"
    colours=$(T capture-pane -p -e -t cv | sed -n 3p | cat -v)
    case "$colours" in
      *'^[[97m^[[44m'*'white on blue'*) ;;
      *) failure "W+/B cells read back as: $colours" ;;
    esac
    colours=$(T capture-pane -p -e -t cv | sed -n 4p | cat -v)
    case "$colours" in
      *'^[[93m^[[41m'*clipp*) ;;
      *) failure "GR+/R cells read back as: $colours" ;;
    esac
    expect_eq "alternate screen while it runs" "1" "$(modes | cut -d' ' -f1)"
    T send-keys -t cv x
    expect_restored 0
    ;;
  batch)
    start batch.prg
    wait_for BEFORE || exit 1
    sleep 0.2
    screen | grep -qF INSIDE && failure "drawn inside the batch"
    expect_eq "the cursor inside the batch" "0" "$(modes | cut -d' ' -f2)"
    T send-keys -t cv x
    wait_for INSIDE || exit 1
    expect_eq "the cursor after the batch" "1" "$(modes | cut -d' ' -f2)"
    T send-keys -t cv x
    expect_restored 0
    ;;
  question)
    # A message box asked with line input: the console steps aside and comes back.
    start question.prg
    wait_for "(Enter = OK)" || exit 1
    expect_eq "the normal screen while the question is asked" "0" "$(modes | cut -d' ' -f1)"
    screen | grep -qF "a question" || failure "the question is shown"
    T send-keys -t cv Enter
    wait_for AFTER || exit 1
    expect_eq "the alternate screen again" "1" "$(modes | cut -d' ' -f1)"
    screen | grep -qF BEFORE || failure "the screen is drawn again"
    T send-keys -t cv x
    expect_restored 0
    ;;
  line)
    # Plain ? output streams on the normal screen and stays there after the end.
    mkdir -p "$work/tty"
    cp "$src/../prg/hello.prg" "$work/tty/hello.prg"
    src=$work
    start hello.prg
    expect_restored 0
    screen | grep -qF "Hello, world" || failure "the text stays on the normal screen"
    ;;
  stop)
    # A stop (SIGTSTP) gives the terminal back; SIGCONT takes it again and redraws.
    start exits.prg signal
    wait_for "EXITS signal" || exit 1
    tty=$(T display-message -p -t cv '#{pane_tty}')
    kill -TSTP "$(cat "$work/pid")"
    for _ in $(seq 100); do [ "$(modes)" = "0 1 0" ] && break; sleep 0.05; done
    expect_eq "while stopped: alternate screen, cursor, mouse" "0 1 0" "$(modes)"
    expect_eq "while stopped: input modes" "$(cat "$work/before")" "$(stty -g -F "$tty")"
    touch "$work/go"  # the shell continues the job in the foreground (fg)
    for _ in $(seq 100); do [ "$(modes | cut -d' ' -f1)" = 1 ] && break; sleep 0.05; done
    expect_eq "continued: the alternate screen" "1" "$(modes | cut -d' ' -f1)"
    wait_for "EXITS signal" || exit 1
    [ "$(stty -g -F "$tty")" != "$(cat "$work/before")" ] || failure "continued: raw input modes again"
    kill -TERM "$(cat "$work/pid")"
    expect_restored 143
    ;;
  exit-*)
    how=${case_name#exit-}
    start exits.prg "$how"
    wait_for "EXITS $how" || exit 1
    expect_eq "alternate screen, hidden cursor while it runs" "1 0" "$(modes | cut -d' ' -f1-2)"
    rc=0 text=""
    case "$how" in
      normal) T send-keys -t cv x; text="exit procedure ran" ;;
      quit) T send-keys -t cv x; text="exit procedure ran" ;;
      error) T send-keys -t cv x; rc=1; text="Error BASE/1001  Undefined function: NOSUCHFUNCTION" ;;
      fatal) T send-keys -t cv x; rc=1; text="Unrecoverable error 9001: Error recovery failure" ;;
      cancel)
        expect_eq "mouse reporting while the read waits" "1" "$(modes | cut -d' ' -f3)"
        T send-keys -t cv M-c; text="Cancelled at: INKEY (0)" ;;
      loop) sleep 0.1; T send-keys -t cv M-c; text="Cancelled at: MAIN" ;;
      signal)
        expect_eq "mouse reporting while the read waits" "1" "$(modes | cut -d' ' -f3)"
        kill -TERM "$(cat "$work/pid")"; rc=143 ;;
    esac
    expect_restored "$rc"
    if [ -n "$text" ]; then
      screen | grep -qF -- "$text" || failure "after the end the normal screen shows: $text"
    fi
    if screen | grep -qF "EXITS $how"; then failure "the program's screen is left behind"; fi
    ;;
  *)
    echo "unknown case $case_name"; exit 2 ;;
esac
exit $fail
