#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks, in two parts: `setup.sh run`
# what building and running the programs needs (scripts/run-murvex.sh), and
# with no argument that and what the tests, the fuzzers and the benchmarks add
# (scripts/test.sh). Safe to run again: apt only adds what is missing.
set -euo pipefail

# Building the programs, the libraries they link or load, and their fonts.
run_packages=(
  g++ cmake ninja-build pkg-config
  ccache                        # the builds of one run share what they compile alike
  console-data                  # the text-mode fonts: the IBM code-page fonts, every code page
  fonts-pc libfreetype-dev      # the PS/2 ROM's own design (--font ps2-rom), drawn at build time
  fonts-pc-extra                # the 8x8 font where console-data is missing
  libansilove-dev               # the Amiga fonts SAUCE records name, drawn through it at build time
  zlib1g-dev                    # PNG snapshots and --export
  libdeflate-dev                # --export and --gallery: their PNGs packed faster and smaller
  libarchive-dev                # murvex opens art packs' archives
  liblzma-dev                   # a 7z's packed list of entries, checked before libarchive reads it
  libunarr-dev                  # solid RARs before RAR 5, which libarchive cannot unpack
  libsdl2-dev                   # window display
  libchafa-dev                  # terminal display: images where the terminal has them
)
# What the tests, fuzzers and benchmarks add.
test_packages=(
  git clang-format               # scripts/format.sh --check: the tree in its own layout
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev      # fuzzers and sanitizers
  libvterm-dev                  # terminal display tests: a real emulator as oracle
  libncurses-dev ncurses-term   # benchmark only: ncurses as the yardstick of bytes per frame
  unifont                       # the last 8x16 font, where no other is there
  python3 zip p7zip-full        # archives made by the tests (zipfile, encrypted ZIP, 7z)
  unzip nomarch                 # PKZIP's old methods and ARC's read back by other unpackers
  arj lhasa unar                # ARJ packs made by the tests; -lh1- read back; bench: the tools beside ours
  tmux xvfb xdotool imagemagick # end-to-end runs in a terminal and in a window
  x11-utils openbox             # the window's place (xwininfo); Alt+Enter under a window manager
  ansilove                      # the converter --sauce is held against (tests) and measured beside (bench)
  chromium                      # murvex --gallery's pages loaded by a real browser
  media-types                   # /etc/mime.types: what servers make of the gallery's file names
  dpkg-dev debhelper lintian    # the Debian packages built by dpkg-buildpackage and checked by lintian
  file groff-base               # stripped binaries told by file; manual pages checked
)

case "${1:-tests}" in
  run) packages=("${run_packages[@]}") ;;
  tests) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [run | tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # Another apt run (an unattended upgrade, a second setup) holds apt's locks
  # for a while: wait for it rather than fail. apt-get waits for dpkg's lock
  # itself, but update gives up at once on the lists' lock: ask again.
  lock=(-o DPkg::Lock::Timeout=600)
  deadline=$((SECONDS + 600))
  until out=$($sudo env LC_ALL=C apt-get "${lock[@]}" update -qq 2>&1); do
    if ! grep -q 'Could not get lock' <<<"$out" || ((SECONDS >= deadline)); then
      printf '%s\n' "$out" >&2
      exit 1
    fi
    sleep 5
  done
  [ -z "$out" ] || printf '%s\n' "$out"
  # console-data asks keyboard questions through debconf: none are asked, and
  # env carries the setting past sudo, which clears the environment.
  $sudo env DEBIAN_FRONTEND=noninteractive DEBCONF_NONINTERACTIVE_SEEN=true \
    apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
