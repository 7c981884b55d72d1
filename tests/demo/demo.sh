#!/usr/bin/env bash
# The module-library demonstration end to end on the headless display.
#   demo.sh CASE PILOTHOST CVRUN SOURCEDIR
# Every case runs in a scratch folder, answers boxes from a script and compares the
# transcript of what the user saw.
set -u
case_name=$1; pilothost=$2; cvrun=$3; src=$4
hostdir=$(dirname "$pilothost")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
tab=$'\t'
fail=0

expect_eq() {  # what expected actual
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1"; echo "--- expected"; printf '%s\n' "$2"; echo "--- actual"; printf '%s\n' "$3"; fail=1
  fi
}

run_host() {  # script-lines... ; runs pilothost with that script
  printf '%s\n' "$@" > script.txt
  rm -f transcript.txt
  CV_UI_SCRIPT=$work/script.txt CV_UI_TRANSCRIPT=$work/transcript.txt "$pilothost" $HOST_ARGS >stdout.txt 2>stderr.txt </dev/null
  echo $? > rc.txt
}

demo_lines() {  # colour-answer shown-number
  printf '%s\n' \
    "messagebox${tab}Information${tab}Hello world from a Corvina pcode DLL${tab}0x40${tab}${tab}OK" \
    "choosecolor${tab}Color${tab}${tab}0x13${tab}0${tab}$1" \
    "messagebox${tab}Your choosed color was...${tab}$2${tab}0x40${tab}${tab}OK" \
    "messagebox${tab}Information${tab}Back to the EXE${tab}0x40${tab}${tab}OK"
}

HOST_ARGS=""
case "$case_name" in
  colour)
    run_host OK 255 OK OK
    expect_eq "transcript" "$(demo_lines 255 255)" "$(cat transcript.txt)"
    expect_eq "exit code" 0 "$(cat rc.txt)"
    HOST_ARGS="one two //INFO"
    run_host OK 255 OK OK
    expect_eq "transcript with arguments" "$(demo_lines 255 255)" "$(cat transcript.txt)"
    expect_eq "exit code with arguments" 0 "$(cat rc.txt)"
    ;;
  cancel_and_white)
    run_host OK cancel OK OK
    expect_eq "cancelled" "$(demo_lines cancel 0)" "$(cat transcript.txt)"
    run_host OK 16777215 OK OK
    expect_eq "white" "$(demo_lines 16777215 16777215)" "$(cat transcript.txt)"
    ;;
  unattended)
    "$pilothost" >stdout.txt 2>stderr.txt </dev/null
    expect_eq "exit code" 0 "$?"
    expect_eq "boxes reported on the error output" "$(demo_lines cancel 0)" "$(grep -E '^(messagebox|choosecolor)' stderr.txt)"
    ;;
  no_library)
    cp "$pilothost" ./pilothost_alone
    printf 'OK\n' > script.txt
    CV_UI_SCRIPT=$work/script.txt ./pilothost_alone >stdout.txt 2>stderr.txt </dev/null
    expect_eq "exit code" 1 "$?"
    if ! grep -q "Error BASE/1001  Undefined function: FUNC1" stderr.txt; then
      echo "FAIL: no undefined-function report"; cat stderr.txt; fail=1
    fi
    ;;
  program)
    # A program run by cvrun: loading twice, FREELIBRARY, the registry, the value-to-text rule.
    cp "$hostdir/test.dll" .
    printf 'YES\nNO\nOK\n' > script.txt
    rm -f transcript.txt
    CV_UI_SCRIPT=$work/script.txt CV_UI_TRANSCRIPT=$work/transcript.txt "$cvrun" "$src/library.prg" >stdout.txt 2>stderr.txt </dev/null
    expect_eq "exit code" 0 "$?"
    expect_eq "program output" "$(cat "$src/library.out")" "$(cat stdout.txt)"
    expect_eq "transcript" "$(cat "$src/library.transcript")" "$(cat transcript.txt)"
    ;;
  late_name)
    cp "$hostdir/test.dll" .
    CV_UI_TRANSCRIPT=$work/transcript.txt "$cvrun" "$src/late_name.prg" >stdout.txt 2>stderr.txt </dev/null
    expect_eq "exit code" 0 "$?"
    expect_eq "program output" "done" "$(cat stdout.txt | tr -d '\n')"
    expect_eq "boxes" "$(demo_lines cancel 0 | head -3)" "$(cat transcript.txt)"
    if grep -q "WARNING" stderr.txt; then echo "FAIL: memory report"; fail=1; fi
    ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac
if [ $fail != 0 ]; then echo "--- stderr"; cat "$work/stderr.txt" 2>/dev/null; fi
exit $fail
