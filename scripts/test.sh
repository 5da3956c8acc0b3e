#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build,
# then the same suite under the sanitizers, then a short fuzz run. With
# CI=true a skipped test fails the run: CI installs everything, so a test
# that skips there is one that no longer runs anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
sanitize_build="${SANITIZE_BUILD_DIR:-build-sanitize}"

# The skipped tests of a ctest log, one name a line.
skipped_in() {
  sed -n 's/.*Test *#[0-9]*: \([^ ]*\) .*\*\*\*Skipped.*/\1/p' "$1"
}
# Fails the run under CI when the suite of this log skipped any test.
no_skips_in_ci() { # log suite
  local names
  names="$(skipped_in "$1")"
  [ "${CI:-}" = true ] && [ -n "$names" ] || return 0
  echo "$2: skipped under CI, where everything they need is installed:" >&2
  sed 's/^/  /' <<<"$names" >&2
  exit 1
}
# "N passed, 0 failed, S skipped" from a ctest log that passed.
counts() {
  local total skipped
  total="$(grep -Eo 'tests failed out of [0-9]+' "$1" | grep -Eo '[0-9]+$')"
  skipped="$(skipped_in "$1" | grep -c . || true)"
  echo "$((total - skipped)) passed, 0 failed, $skipped skipped"
}

scripts/setup.sh
# Every source in the layout .clang-format gives, before anything is built.
scripts/format.sh --check
scripts/build.sh
ctest --test-dir "$build" --output-on-failure -j2 | tee "$build/ctest.log"
no_skips_in_ci "$build/ctest.log" "the normal build's tests"
# The programs alone build and install where the test libraries are missing.
scripts/minimal-build.sh
# Every test once more under AddressSanitizer and UndefinedBehaviorSanitizer.
SANITIZE_BUILD_DIR="$sanitize_build" scripts/sanitize.sh
no_skips_in_ci "$sanitize_build/ctest.log" "the tests under the sanitizers"
# A short fuzz run of every target: the picture interpreter, the SAUCE
# reader, the key decoder, the archive readings and decoders of our own,
# and both whole programs. Four minutes shared: enough to replay the corpus
# and try the newest code; the long runs are scripts/fuzz.sh's own.
scripts/fuzz.sh "${FUZZ_SECONDS:-240}"
# Reaching here means every step passed; the suites' counts close the run.
echo "tests: $(counts "$build/ctest.log"); under the sanitizers: $(counts "$sanitize_build/ctest.log")"
