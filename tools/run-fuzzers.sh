#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a few seconds on its seed corpus (fuzz/corpus/<name>),
# several at a time; fails when any target crashes.
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$build/fuzz-work
mkdir -p "$work"
targets=$(find "$build/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }
parallel=$(( $(nproc) / 2 )); [ "$parallel" -ge 1 ] || parallel=1
fail=0
pids=()
names=()
for t in $targets; do
  name=$(basename "$t")
  corpus="$work/$name"
  rm -rf "$corpus"; mkdir -p "$corpus"
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$corpus/"
  ( cd "$work" && ASAN_OPTIONS=detect_leaks=0 "$t" -max_total_time="$seconds" -rss_limit_mb=2048 \
      -timeout=10 -print_final_stats=0 "$corpus" >"$work/$name.log" 2>&1 ) &
  pids+=($!); names+=("$name")
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}" || { echo "FUZZ FAILURE: ${names[0]}"; tail -40 "$work/${names[0]}.log"; fail=1; }
    pids=("${pids[@]:1}"); names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { echo "FUZZ FAILURE: ${names[$i]}"; tail -40 "$work/${names[$i]}.log"; fail=1; }
done
[ $fail -eq 0 ] && echo "fuzz targets ran clean: $(echo $targets | wc -w)"
exit $fail
