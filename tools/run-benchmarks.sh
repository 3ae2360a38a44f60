#!/usr/bin/env bash
# Runs every benchmark program of a release build and prints every figure against its target.
#
# The rule (bench/BenchTarget.h): a figure is the median of several repetitions; a figure over its
# target is a warning (exit 3), and only a figure over twice its target or a benchmark that
# errors fails the run (exit 1 or anything else). PML_BENCH_STRICT=1 fails on any miss.
# A program that checks its figures by itself and knows no warning fails on any miss; it is run
# again, up to three runs in all, and fails the run only when it misses every time.
# A build that asked for benchmarks but holds none fails: nothing would have been measured.
# They run one at a time, each on the offscreen platform with a program folder and a fresh
# account of its own (tools/common.sh).
set -uo pipefail
build=${1:?usage: run-benchmarks.sh BUILD_FOLDER}
. "$(dirname "$0")/common.sh"

mapfile -t programs < <(find "$build/bench" -maxdepth 1 -type f -name 'bench_*' -perm -u+x 2>/dev/null | sort)
if [ "${#programs[@]}" -eq 0 ]; then
  echo "BENCHMARKS MISSING: $build/bench holds no benchmark program, although the build asked for them" >&2
  exit 1
fi

fail=0
warnings=()
failures=()
for b in "${programs[@]}"; do
  name=$(basename "$b")
  attempt=1
  while :; do
    if [ "$attempt" -eq 1 ]; then echo "== $name"; else echo "== $name (run $attempt of 3)"; fi
    out=$(mktemp)
    folder=$(mktemp -d)
    mkdir "$folder/program"
    ( pml_fresh_account "$folder" && QT_QPA_PLATFORM=offscreen PML_PROGRAM_FOLDER=$folder/program "$b" ) 2>&1 | tee "$out"
    rc=${PIPESTATUS[0]}
    rm -rf "$folder"
    shared=0
    grep -qE '^(target met|target missed \(warning\)|TARGET FAILED):' "$out" && shared=1
    rm -f "$out"
    if [ "$rc" -eq 1 ] && [ "$shared" -eq 0 ] && [ "$attempt" -lt 3 ] && [ "${PML_BENCH_STRICT:-0}" != 1 ]; then
      attempt=$((attempt + 1))
      continue
    fi
    break
  done
  case $rc in
    0) ;;
    3) warnings+=("$name") ;;
    *) failures+=("$name (exit $rc)"); fail=1 ;;
  esac
done

echo "== benchmarks: ${#programs[@]} programs, ${#warnings[@]} with a target missed by less than twice, ${#failures[@]} failed"
for w in "${warnings[@]}"; do echo "BENCHMARK WARNING: $w missed a target (within twice it; see above)"; done
for f in "${failures[@]}"; do echo "BENCHMARK FAILED: $f" >&2; done
exit $fail
