#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (or only the targets named after the seconds) for a few
# seconds on its seed corpus (fuzz/corpus/<name>), several at a time, with leak detection on;
# fails when any target crashes or leaks.
#
# Each target's -max_len comes from fuzz/max-len.txt: above the largest limit its reader checks;
# the seeds at and past those limits stay in the corpus (-keep_seed) to be mutated further.
# Leaks inside the system libraries' own caches are suppressed by fuzz/lsan.supp.
#
# PML_FUZZ_JOBS sets how many run at once (else PML_JOBS, else half the cores), PML_FUZZ_WORK the
# folder the corpora grow in (<build>/fuzz-work unless set), PML_FUZZ_ARGS adds libFuzzer options.
# Each target runs in a fresh account of its own below the work folder (tools/common.sh), with
# the sanitizer options of ./test after any the caller gives.
# <work>/summary.txt lists per target its -max_len, the largest input the fuzzer kept in its
# corpus (from its log), the largest file in the corpus folder afterwards (seeds included) and
# the run's length.
set -uo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-20}
shift; [ $# -gt 0 ] && shift
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/common.sh"
work=${PML_FUZZ_WORK:-$build/fuzz-work}
mkdir -p "$work"
work=$(cd "$work" && pwd)
if [ $# -gt 0 ]; then
  targets=$(for n in "$@"; do echo "$build/fuzz/$n"; done)
else
  targets=$(find "$build/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
fi
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }
if [ -n "${PML_FUZZ_JOBS:-}" ]; then parallel=$PML_FUZZ_JOBS
elif [ -n "${PML_JOBS:-}" ]; then parallel=$(pml_jobs) || exit 1
else parallel=$(( $(nproc) / 2 )); fi
[ "$parallel" -ge 1 ] || parallel=1
echo "== fuzz targets: $parallel at a time, $seconds s each"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
pml_sanitizer_options
export LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp:print_suppressions=0
summary=$work/summary.txt
: >"$summary"

max_len_of() {
  awk -v n="$1" '$1 == n { print $2 }' "$root/fuzz/max-len.txt"
}

finish() {
  local name=$1 rc=$2
  local kept folder
  kept=$(grep -o 'L: [0-9]*/[0-9]*' "$work/$name.log" | sed 's|.*/||' | sort -n | tail -1)
  folder=$(find "$work/$name" -type f -printf '%s\n' | sort -n | tail -1)
  echo "$name max_len=${lens[$name]:-default} kept=${kept:-0} folder=${folder:-0} seconds=$seconds rc=$rc" >>"$summary"
  if [ "$rc" -ne 0 ]; then
    echo "FUZZ FAILURE: $name"; tail -40 "$work/$name.log"; fail=1
  fi
}

fail=0
pids=()
names=()
declare -A lens
for t in $targets; do
  name=$(basename "$t")
  [ -x "$t" ] || { echo "FUZZ FAILURE: no target $name"; fail=1; continue; }
  corpus="$work/$name"
  rm -rf "$corpus"; mkdir -p "$corpus"
  [ -d "$root/fuzz/corpus/$name" ] && cp -r "$root/fuzz/corpus/$name/." "$corpus/"
  lens[$name]=$(max_len_of "$name")
  len_arg=(); [ -n "${lens[$name]}" ] && len_arg=(-max_len="${lens[$name]}")
  rm -rf "$work/$name.account"
  # shellcheck disable=SC2086
  ( cd "$work" && pml_fresh_account "$work/$name.account" &&
      "$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -keep_seed=1 \
      "${len_arg[@]}" -print_final_stats=1 ${PML_FUZZ_ARGS:-} "$corpus" >"$work/$name.log" 2>&1 ) &
  pids+=($!); names+=("$name")
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}"; finish "${names[0]}" $?
    pids=("${pids[@]:1}"); names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}"; finish "${names[$i]}" $?
done
[ $fail -eq 0 ] && echo "fuzz targets ran clean: $(echo $targets | wc -w)"
exit $fail
