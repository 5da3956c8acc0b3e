#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ (or $SANITIZE_BUILD_DIR; scripts/sanitized-build.sh, which
# the fuzzers share) and runs the whole test suite there. Fails on a failed test and on any sanitizer report, even one from a
# program a test ran and whose end the test did not look at: every report is
# written to the build directory's sanitizer-reports/.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${SANITIZE_BUILD_DIR:-build-sanitize}"
SANITIZE_BUILD_DIR="$build" scripts/sanitized-build.sh

reports="$PWD/$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="log_path=$reports/asan"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1"
status=0
# The log is kept for scripts/test.sh, which counts the skipped tests.
ctest --test-dir "$build" --output-on-failure -j2 | tee "$build/ctest.log" || status=1

# One test kills murvex with SIGSEGV on purpose: its terminal handler hands the
# terminal back and raises the signal again, and the sanitizer reports it. A
# raised signal is told by its "address", which is the raiser's process id.
raised_segv() {
  local first
  first=$(grep -m1 -oE '==[0-9]+==ERROR: AddressSanitizer: SEGV on unknown address 0x[0-9a-f]+' "$1") ||
    return 1
  [[ $first =~ ^==([0-9]+)==.*0x([0-9a-f]+)$ ]] &&
    (( (16#${BASH_REMATCH[2]} & 0xffffffff) == BASH_REMATCH[1] ))
}
for report in "$reports"/*; do
  [ -e "$report" ] || continue
  raised_segv "$report" && continue
  echo "sanitizer report: $report" >&2
  cat "$report" >&2
  status=1
done
exit "$status"
