#!/usr/bin/env bash
# Runs the normal build's whole suite N times (20 by default) with both cores kept busy by
# two spinning loops, and reports the runs that failed.
set -uo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
runs="${1:-20}"
busy=()
for _ in 1 2; do (while :; do :; done) & busy+=($!); done
trap 'kill "${busy[@]}" 2>/dev/null' EXIT
failed=0
for i in $(seq 1 "$runs"); do
  if ctest --test-dir "$build" -j2 >"$build/stress-$i.log" 2>&1; then
    echo "run $i: passed (load $(cut -d' ' -f1 /proc/loadavg))"
  else
    failed=$((failed + 1))
    echo "run $i: FAILED (load $(cut -d' ' -f1 /proc/loadavg))"
    grep -E '\(Failed\)|\*\*\*Timeout|\*\*\*Exception' "$build/stress-$i.log" | sed 's/^/  /'
  fi
done
echo "$((runs - failed)) of $runs runs passed"
[ "$failed" -eq 0 ]
