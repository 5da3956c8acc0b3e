#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR): everything, or only the
# targets named in $BUILD_TARGETS (space-separated) and what they need.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja "$@" >/dev/null
targets=()
read -r -a targets <<<"${BUILD_TARGETS:-}"
cmake --build "$build" ${targets[@]+--target "${targets[@]}"}
