#!/usr/bin/env bash
# Installs murvex and tolvane to a prefix (/usr/local, or the first argument),
# so that both are on the PATH: the programs and their modules, the manual
# pages, the art pack and the bash completion. DESTDIR puts it all below
# another root, as packagers do. Installs what building needs and builds the
# programs alone first (build-run/, as scripts/run-murvex.sh does); with
# BUILD_DIR set, installs what that build already made instead.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix="${1:-/usr/local}"
case "$prefix" in
  /*) ;;
  *) echo "install.sh: the prefix is a path from /, not $prefix" >&2; exit 2 ;;
esac
build="${BUILD_DIR:-}"
if [ -z "$build" ]; then
  build="${RUN_BUILD_DIR:-build-run}"
  scripts/setup.sh run
  BUILD_DIR="$build" scripts/build.sh -DBUILD_TESTING=OFF
fi
[ -f "$build/cmake_install.cmake" ] || { echo "install.sh: $build is no build" >&2; exit 2; }

# Only the install itself asks for root, where the place is not ours to write.
target="${DESTDIR:-}$prefix"
existing="$target"
while [ ! -e "$existing" ]; do existing="$(dirname "$existing")"; done
sudo=""
if [ "$(id -u)" -ne 0 ] && [ ! -w "$existing" ]; then sudo="sudo"; fi
$sudo env ${DESTDIR:+DESTDIR="$DESTDIR"} cmake --install "$build" --prefix "$prefix" >/dev/null
echo "murvex and tolvane installed below $target"
case ":$PATH:" in
  *":$prefix/bin:"*) ;;
  *) [ -n "${DESTDIR:-}" ] || echo "$prefix/bin is not on your PATH: add it to run murvex and tolvane by name" ;;
esac
