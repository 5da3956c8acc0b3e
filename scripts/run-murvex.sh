#!/usr/bin/env bash
# Installs what building and running the programs needs, builds murvex and
# tolvane, and starts murvex on the bundled art. The tests are not built: a
# build of its own (build-run/, or $RUN_BUILD_DIR) with BUILD_TESTING off,
# so that nothing the tests need is asked for.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
build="${RUN_BUILD_DIR:-build-run}"
# The programs and the modules they load at run time (the window, sixel
# images), which are built with them.
BUILD_DIR="$build" scripts/build.sh -DBUILD_TESTING=OFF
program="$(realpath -m "$build")/murvex/murvex"
dir="art"
[ -d "$dir" ] || dir="."
cd "$dir"
exec "$program"
