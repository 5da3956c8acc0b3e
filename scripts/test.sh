#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build,
# then the same suite under the sanitizers, then a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
scripts/setup.sh
scripts/build.sh
ctest --test-dir "$build" --output-on-failure -j2 | tee "$build/ctest.log"
# Every test once more under AddressSanitizer and UndefinedBehaviorSanitizer.
scripts/sanitize.sh
# A short fuzz run of the picture interpreter and of both whole programs.
scripts/fuzz.sh 60
# Reaching here means every step passed; the suite's count closes the run.
total="$(grep -Eo 'tests failed out of [0-9]+' "$build/ctest.log" | grep -Eo '[0-9]+$')"
skipped="$(grep -c '\*\*\*Skipped' "$build/ctest.log" || true)"
echo "tests: $((total - skipped)) passed, 0 failed, $skipped skipped"
