#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build,
# then the same suite under the sanitizers, then a short fuzz run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j2
# Every test once more under AddressSanitizer and UndefinedBehaviorSanitizer.
scripts/sanitize.sh
# A short fuzz run of the picture interpreter and of both whole programs.
scripts/fuzz.sh 60
