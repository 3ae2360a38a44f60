#!/usr/bin/env bash
# Runs the acceptance journeys RUNS times (10 unless given) while stress-ng keeps twice as many
# CPU workers busy as the machine has cores; prints each run's result and the failures.
# Usage: tools/acceptance-under-load.sh [build folder] [runs]
set -u
build=${1:-build/test}
runs=${2:-10}
workers=$((2 * $(nproc)))
stress-ng --cpu "$workers" --timeout 0 --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null; wait "$stress" 2>/dev/null' EXIT
sleep 5
failed=0
for ((i = 1; i <= runs; ++i)); do
  log=$(mktemp)
  if ctest --test-dir "$build" -L acceptance -j 8 --output-on-failure >"$log" 2>&1; then
    echo "run $i: passed (load $(cut -d' ' -f1 /proc/loadavg))"
  else
    failed=$((failed + 1))
    echo "run $i: FAILED (load $(cut -d' ' -f1 /proc/loadavg))"
    sed -n '/The following tests FAILED/,$p' "$log"
    cp "$log" "$build/acceptance-under-load-run-$i.log"
  fi
  rm -f "$log"
done
echo "$failed of $runs runs failed"
[ "$failed" -eq 0 ]
