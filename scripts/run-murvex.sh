#!/usr/bin/env bash
# Installs what is missing, builds murvex, and starts it on the bundled art.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# murvex alone, not the tests and benchmarks: the modules it loads at run
# time (the window, sixel images) are built as its dependencies.
BUILD_TARGETS=murvex scripts/build.sh
program="$(realpath -m "${BUILD_DIR:-build}")/murvex/murvex"
dir="art"
[ -d "$dir" ] || dir="."
cd "$dir"
exec "$program"
