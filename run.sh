#!/usr/bin/env bash
# ./run.sh             builds and runs pilothost, the module-library demonstration
# ./run.sh FILE.prg .. builds and runs a program with cvrun
set -euo pipefail
cd "$(dirname "$0")"
here=$(pwd)
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target pilothost testdll cvrun -- -j"$(nproc)" >/dev/null
if [ $# -gt 0 ]; then
  prg=$1; shift
  case "$prg" in /*) ;; *) prg="$OLDPWD/$prg";; esac
  cd "$OLDPWD"
  exec "$here/build/default/compiler/cvrun" "$prg" "$@"
fi
exec "$here/build/default/host/pilothost"
