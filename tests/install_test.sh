#!/usr/bin/env bash
# The programs installed two ways, each into a temporary root: by
# scripts/install.sh with DESTDIR (prefix /usr/local), and by dpkg from the
# programs' Debian package (prefix /usr). From either, murvex and tolvane
# answer --version, the manual pages, the completion and the art pack are in
# place, and murvex shows a picture of the installed pack, headless, drawn
# as its text view draws it.
set -euo pipefail
build="$(realpath "$1")"
src="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# checks ROOT PREFIX: the installed kit below ROOT runs.
checks() {
  local root=$1 prefix=$2 f
  local top="$root$prefix"
  for f in bin/murvex bin/tolvane share/man/man1/murvex.1 share/man/man1/tolvane.1 \
    share/bash-completion/completions/murvex share/bash-completion/completions/tolvane \
    share/vorkadelic/art/WELCOME.VRK share/vorkadelic/art/PACKINFO.VRK; do
    [ -f "$top/$f" ] || { echo "$top: missing $f"; return 1; }
  done
  [ "$("$top/bin/murvex" --version)" = "murvex 4.0" ] || { echo "$top: murvex --version"; return 1; }
  [ "$("$top/bin/tolvane" -V)" = "tolvane 4.0" ] || { echo "$top: tolvane -V"; return 1; }
  # The pack's welcome picture at once, then Esc to the menu and Esc out:
  # the picture's screen as the build's own murvex shows it from the source.
  local run="$work/run" code=0
  rm -rf "$run" && mkdir -p "$run"
  echo 'Esc Esc' >"$work/keys"
  (cd "$top/share/vorkadelic/art" && VORK_DISPLAY=headless VORK_KEYS="$work/keys" \
    VORK_SNAPSHOTS="$run" "$top/bin/murvex" WELCOME.VRK >/dev/null 2>"$work/err") || code=$?
  [ "$code" -eq 0 ] || { echo "$top: murvex WELCOME.VRK: exit $code: $(cat "$work/err")"; return 1; }
  cmp -s "$run/0001.txt" "$work/built/0001.txt" ||
    { echo "$top: the picture differs from the build's"; return 1; }
  grep -q 'WELCOME\.VRK' "$run/0002.txt" || { echo "$top: the menu does not list it"; return 1; }
  # The same picture as the converter draws it: a PNG image on standard output.
  "$top/bin/murvex" --export - "$top/share/vorkadelic/art/WELCOME.VRK" >"$work/out.png"
  [ "$(head -c 8 "$work/out.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] ||
    { echo "$top: murvex --export wrote no PNG"; return 1; }
}

# What the build's murvex shows of the picture, from the source's art.
echo 'Esc Esc' >"$work/keys"
(cd "$src/art" && VORK_DISPLAY=headless VORK_KEYS="$work/keys" VORK_SNAPSHOTS="$work/built" \
  "$build/murvex/murvex" WELCOME.VRK >/dev/null)
[ -s "$work/built/0001.txt" ] || { echo "the build's murvex showed nothing"; exit 1; }

DESTDIR="$work/dest" BUILD_DIR="$build" "$src/scripts/install.sh" /usr/local >/dev/null
checks "$work/dest" /usr/local
# A prefix that is no path from / is refused: relative to what, cmake would
# guess.
code=0
(cd "$work" && BUILD_DIR="$build" "$src/scripts/install.sh" usr/local >/dev/null 2>&1) || code=$?
[ "$code" -eq 2 ] && [ ! -e "$work/usr" ] || { echo "a relative prefix: exit $code"; exit 1; }

# dpkg installs the programs' package into a root of its own: an empty
# database there, the libraries it needs taken as the machine's.
(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
root="$work/dpkg"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless \
  --log=/dev/null -i "$work/pkg/vorkadelic_4.0.0_amd64.deb" >"$work/dpkg.out" 2>&1 ||
  { cat "$work/dpkg.out"; exit 1; }
dpkg --root="$root" -s vorkadelic | grep -q '^Status: install ok installed' ||
  { echo "dpkg did not install the package"; exit 1; }
checks "$root" /usr
echo "install ok: scripts/install.sh and dpkg"
