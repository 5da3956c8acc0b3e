#!/usr/bin/env bash
# Installs what is missing, builds, and starts murvex on the bundled art.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
dir="art"
[ -d "$dir" ] || dir="."
cd "$dir"
exec "../${BUILD_DIR:-build}/murvex/murvex"
