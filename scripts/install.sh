#!/usr/bin/env bash
# Installs murvex and tolvane to a prefix (/usr/local, or the first argument),
# so that both are on the PATH: the programs and their modules (stripped of
# their debug symbols), the manual
# pages, the art pack and the bash completion. DESTDIR puts it all below
# another root, as packagers do (a relative one is taken from where the
# script is called). Installs what building needs and builds the programs
# alone first (build-run/, as scripts/run-murvex.sh does); with BUILD_DIR
# set, installs what that build already made instead. Asks for sudo only
# where the place is not the user's to write.
set -euo pipefail
prefix="${1:-/usr/local}"
case "$prefix" in
  /*) ;;
  *) echo "install.sh: the prefix is a path from /, not $prefix" >&2; exit 2 ;;
esac
# One spelling of the prefix, so that /usr/local/ is found on the PATH too.
while [[ $prefix == *//* ]]; do prefix=${prefix//\/\//\/}; done
[ "$prefix" = / ] || prefix=${prefix%/}
# A relative DESTDIR is where the caller stands, not the checkout this
# script is about to stand in.
destdir="${DESTDIR:-}"
case "$destdir" in
  "" | /*) ;;
  *) destdir="$PWD/$destdir" ;;
esac
while [[ $destdir == */ ]]; do destdir=${destdir%/}; done
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-}"
if [ -z "$build" ]; then
  build="${RUN_BUILD_DIR:-build-run}"
  scripts/setup.sh run
  BUILD_DIR="$build" scripts/build.sh -DBUILD_TESTING=OFF
fi
[ -f "$build/cmake_install.cmake" ] || { echo "install.sh: $build is no build" >&2; exit 2; }

# Only the install itself asks for root, where the place is not ours to write.
target="$destdir$prefix"
existing="$target"
while [ ! -e "$existing" ]; do existing="$(dirname "$existing")"; done
sudo=""
if [ "$(id -u)" -ne 0 ] && [ ! -w "$existing" ]; then sudo="sudo"; fi
$sudo env ${destdir:+DESTDIR="$destdir"} cmake --install "$build" --prefix "$prefix" --strip >/dev/null
echo "murvex and tolvane installed below $target"
[ -z "$destdir" ] || exit 0
bin="${prefix%/}/bin"
IFS=: read -r -a path_dirs <<<"$PATH"
for dir in ${path_dirs[@]+"${path_dirs[@]}"}; do
  [ "$dir" = / ] || dir=${dir%/}
  [ "$dir" = "$bin" ] && exit 0
done
echo "$bin is not on your PATH: add it to run murvex and tolvane by name"
