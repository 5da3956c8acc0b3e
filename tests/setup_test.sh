#!/usr/bin/env bash
# scripts/setup.sh on a machine that has none of its packages, with
# stand-ins for dpkg-query (nothing installed), apt-get (what it is asked,
# written down) and id (root, so no sudo): `setup.sh run` asks for what
# building and running the programs needs and nothing the tests add; with
# no argument it asks for that and the tests' part too.
set -euo pipefail
src="$(realpath "$1")"
# asked PART: the packages apt-get was asked to install, one a line, sorted.
asked() { bash "$src/tests/setup_asked.sh" "$src" "$@" || exit 1; }
run="$(asked run)"
all="$(asked)"
[ "$(asked tests)" = "$all" ] || { echo "setup.sh tests differs from setup.sh"; exit 1; }

failed=0
# Building and running: the compiler and tools, the libraries the programs
# link or load, the fonts drawn at build time.
for p in g++ cmake ninja-build pkg-config libarchive-dev liblzma-dev zlib1g-dev libdeflate-dev \
  libsdl2-dev libchafa-dev console-data fonts-pc libfreetype-dev libansilove-dev; do
  grep -qx -- "$p" <<<"$run" || { echo "setup.sh run does not ask for $p"; failed=1; }
done
# Nothing only the tests, fuzzers and benchmarks use.
for p in libgtest-dev libgmock-dev libbenchmark-dev clang libvterm-dev libncurses-dev chromium \
  ansilove xvfb xdotool imagemagick tmux p7zip-full clang-format; do
  grep -qx -- "$p" <<<"$run" && { echo "setup.sh run asks for $p, which only the tests use"; failed=1; }
  grep -qx -- "$p" <<<"$all" || { echo "setup.sh does not ask for $p"; failed=1; }
done
# The tests' part holds the run's.
[ -z "$(comm -23 <(echo "$run") <(echo "$all"))" ] || { echo "setup.sh leaves out part of run"; failed=1; }
code=0
bash "$src/tests/setup_asked.sh" "$src" bogus >/dev/null 2>&1 || code=$?
[ "$code" -eq 2 ] || { echo "setup.sh bogus: exit $code, not 2"; failed=1; }
echo "run: $(wc -l <<<"$run") packages; with the tests: $(wc -l <<<"$all")"
exit "$failed"
