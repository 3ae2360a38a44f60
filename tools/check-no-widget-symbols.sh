#!/usr/bin/env bash
# Fails when a library or program below the windows references a symbol of Qt's widget library.
#   tools/check-no-widget-symbols.sh <libQt6Widgets.so> <archive or program>...
# Each file's undefined symbols (nm --undefined-only, version suffixes dropped) are looked up in
# what the widget library defines; any found there are listed, demangled, and the check fails.
set -euo pipefail
widgets=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
nm -D --defined-only --format=posix "$widgets" | awk '{print $1}' | sed 's/@.*//' | sort -u >"$work/widgets"
if [ ! -s "$work/widgets" ]; then
    echo "no symbols read from $widgets"
    exit 2
fi
status=0
for file in "$@"; do
    nm --undefined-only --format=posix "$file" | awk 'NF >= 2 {print $1}' | sed 's/@.*//' | sort -u >"$work/used"
    comm -12 "$work/widgets" "$work/used" >"$work/found"
    if [ -s "$work/found" ]; then
        echo "$file references $(wc -l <"$work/found") symbols of the widget library:"
        c++filt <"$work/found" | sed 's/^/  /'
        status=1
    else
        echo "$file: $(wc -l <"$work/used") undefined symbols, none of the widget library"
    fi
done
exit $status
