#!/usr/bin/env bash
# Builds tests/subproject, a small program that adds this project with add_subdirectory and links
# pml_database, and runs it. Only what that program needs is built, without optimisation, so the
# check stays quick; the build folder is kept for the next run. The build takes the jobs given
# after the folder, else PML_JOBS, else the cores.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/common.sh
build=${1:-build/subproject}
jobs=${2:-$(pml_jobs)}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S tests/subproject -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O0 -g0" \
      -DPML_SOURCE="$PWD" "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target uses_database
"$build/uses_database"
