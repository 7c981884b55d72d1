#!/usr/bin/env bash
# ./run.sh             builds and runs pilothost, the module-library demonstration
# ./run.sh FILE.prg .. builds and runs a program with cvrun
set -euo pipefail
cd "$(dirname "$0")"
here=$(pwd)
bash scripts/setup.sh
# Say that a build is running; on a terminal show the build's own progress as well, so
# the first (slow) build is not a silent wait. The program's own output stays clean.
echo "run.sh: building Corvina in build/default ..." >&2
if [ -t 2 ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target pilothost testdll cvrun -- -j"$(nproc)" >&2
else
  log=$(mktemp)
  if ! { cmake --preset default && cmake --build --preset default --target pilothost testdll cvrun -- -j"$(nproc)"; } >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
fi
if [ $# -gt 0 ]; then
  prg=$1; shift
  case "$prg" in /*) ;; *) prg="$OLDPWD/$prg";; esac
  cd "$OLDPWD"
  exec "$here/build/default/compiler/cvrun" "$prg" "$@"
fi
exec "$here/build/default/host/pilothost"
