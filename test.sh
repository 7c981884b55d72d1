#!/usr/bin/env bash
# Builds both presets and runs every test in both; exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh || exit 1
status=0
jobs=$(nproc)
for preset in default asan; do
  echo "=== preset $preset ==="
  cmake --preset "$preset" >/dev/null || { status=1; continue; }
  if ! cmake --build --preset "$preset" -- -j"$jobs"; then
    status=1; continue
  fi
  ctest --preset "$preset" -j"$jobs" || status=1
done
exit $status
