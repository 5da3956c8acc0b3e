#!/usr/bin/env bash
# Builds and installs only the programs, as someone who does not want the
# tests would: BUILD_TESTING off, and GoogleTest, Google Benchmark and libvterm
# made unfindable, so that anything still asking for them fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${MINIMAL_BUILD_DIR:-build-minimal}"
root="$(realpath -m "$build")/root"
rm -rf "$root"
# An empty pkg-config path hides libvterm (and, as a machine without them
# would, libchafa and SDL2's .pc file; SDL2's CMake package is hidden too).
PKG_CONFIG_LIBDIR="$root/no-pkgconfig" cmake -S . -B "$build" -G Ninja -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON "$@" >/dev/null
cmake --build "$build"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
for program in murvex tolvane; do
  "$root/usr/bin/$program" --version
done
# Without libarchive (hidden too) murvex refuses an archive, saying why: here
# an empty ZIP, its end record alone.
pack="$root/empty.zip"
printf 'PK\005\006%018d' 0 | tr 0 '\000' >"$pack"
code=0
message="$("$root/usr/bin/murvex" "$pack" 2>&1 </dev/null)" || code=$?
echo "$message"
[ "$code" -eq 2 ] && [[ "$message" == *"without libarchive"* ]]
