# What ./run, ./test and the scripts they call share; sourced by them.

# The number of jobs every build, test run and fuzz run takes: PML_JOBS when it is set, else the
# number of cores. Fails on anything but a whole number from 1.
pml_jobs() {
  local jobs=${PML_JOBS:-$(nproc)}
  if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "PML_JOBS must be a whole number from 1, not \"$jobs\"" >&2
    return 1
  fi
  echo "$jobs"
}

# The sanitizer runtime's options for every sanitized program the scripts run (the build's own
# generators too), after any the caller gives, so ours win. intercept_tls_get_addr=0 is the
# runtime's documented workaround for its dynamic-TLS fault (google/sanitizers issue 1322): a
# program whose tests all passed dies at exit in LeakSanitizer ("Tracer caught signal 11" after
# "DTLS 12 at 0x...", a bogus dynamic TLS range). Leak checking stays on: without the
# interception, the dynamic TLS blocks are scanned as the heap blocks they are.
pml_sanitizer_options() {
  case ":${ASAN_OPTIONS:-}" in
    *:intercept_tls_get_addr=0) ;;
    *) export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0" ;;
  esac
}

# Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR at new empty
# folders below $1, as a user's fresh account has them (the runtime folder its owner's alone).
pml_fresh_account() {
  local base=$1
  mkdir -p "$base/home" "$base/config" "$base/data" "$base/cache" "$base/runtime"
  chmod 700 "$base/runtime"
  export HOME=$base/home XDG_CONFIG_HOME=$base/config XDG_DATA_HOME=$base/data \
         XDG_CACHE_HOME=$base/cache XDG_RUNTIME_DIR=$base/runtime
}
