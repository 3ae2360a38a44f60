#!/usr/bin/env bash
# Runs every benchmark program of a release build. Each program checks its own targets and exits
# non-zero when one is missed.
set -uo pipefail
build=$1
fail=0
for b in $(find "$build/bench" -maxdepth 1 -type f -name 'bench_*' -perm -u+x | sort); do
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen PML_PROGRAM_FOLDER=$(mktemp -d) "$b" || { echo "BENCHMARK TARGET MISSED: $b"; fail=1; }
done
exit $fail
