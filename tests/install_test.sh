#!/usr/bin/env bash
# The programs installed two ways, each into a temporary root: by
# scripts/install.sh with DESTDIR (prefix /usr/local), and by dpkg from the
# programs' Debian package (prefix /usr) that the debian test built into
# the folder given third, where one is given. From either, murvex and tolvane
# answer --version, the manual pages, the completion and the art pack are in
# place, and murvex shows a picture of the installed pack, headless, drawn
# as its text view draws it. install.sh takes a relative DESTDIR from where
# it is called, finds its prefix on the PATH however either is spelled, and
# asks for sudo exactly where the user cannot write.
set -euo pipefail
build="$(realpath "$1")"
src="$(realpath "$2")"
packages="${3:-}"
for tool in dpkg file setpriv; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# checks ROOT PREFIX: the installed kit below ROOT runs.
checks() {
  local root=$1 prefix=$2 f
  local top="$root$prefix"
  for f in bin/murvex bin/tolvane share/man/man1/murvex.1 share/man/man1/tolvane.1 \
    share/bash-completion/completions/murvex share/bash-completion/completions/tolvane \
    share/vorkadelic/art/WELCOME.VRK share/vorkadelic/art/PACKINFO.VRK; do
    # A package keeps its manual pages compressed.
    [ -f "$top/$f" ] || [ -f "$top/$f.gz" ] || { echo "$top: missing $f"; return 1; }
  done
  [ "$("$top/bin/murvex" --version)" = "murvex 4.0" ] || { echo "$top: murvex --version"; return 1; }
  [ "$("$top/bin/tolvane" -V)" = "tolvane 4.0" ] || { echo "$top: tolvane -V"; return 1; }
  for f in bin/murvex bin/tolvane; do
    case "$(file -b "$top/$f")" in
      *", stripped"*) ;;
      *) echo "$top: $f keeps its debug symbols: $(file -b "$top/$f")"; return 1 ;;
    esac
  done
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

# sudo, as a stand-in that records what it was asked to run and runs nothing.
mkdir "$work/stand-in"
printf '#!/bin/sh\necho "$*" >>%s/sudo.log\n' "$work" >"$work/stand-in/sudo"
chmod 755 "$work/stand-in/sudo"
touch "$work/sudo.log"
chmod 666 "$work/sudo.log"
PATH="$work/stand-in:$PATH"

# DESTDIR given relative, from a folder outside the checkout, and a prefix
# written with a trailing slash: below that folder, said as one path.
mkdir "$work/caller"
(cd "$work/caller" && DESTDIR=dest BUILD_DIR="$build" "$src/scripts/install.sh" /usr/local/ >"$work/out")
[ ! -e "$src/dest" ] || { echo "a relative DESTDIR: installed into the checkout"; exit 1; }
checks "$work/caller/dest" /usr/local
grep -qx "murvex and tolvane installed below $work/caller/dest/usr/local" "$work/out" ||
  { echo "a relative DESTDIR: $(cat "$work/out")"; exit 1; }
# Without DESTDIR, the prefix's bin is found on the PATH however either is
# written, and named where it is not there.
for case in "$work/own/|$work/own/bin:$PATH|" "$work/own|$work/own/bin/:$PATH|" \
  "$work/own/|$PATH|$work/own/bin is not on your PATH: add it to run murvex and tolvane by name"; do
  IFS='|' read -r prefix path want <<<"$case"
  PATH=$path BUILD_DIR="$build" "$src/scripts/install.sh" "$prefix" >"$work/out"
  [ -x "$work/own/bin/murvex" ] || { echo "$prefix: nothing installed"; exit 1; }
  [ "$(sed 1d "$work/out")" = "$want" ] || { echo "$prefix on $path: $(cat "$work/out")"; exit 1; }
done
[ ! -s "$work/sudo.log" ] || { echo "sudo asked for as $(id -un): $(cat "$work/sudo.log")"; exit 1; }

# sudo is asked for exactly where the place is not the user's to write, by a
# user who is not root (nobody, where the test runs as root). The script runs
# from a copy they can read, with a build of nothing to install.
chmod 755 "$work"
mkdir -p "$work/kit/scripts" "$work/kit/build" "$work/mine" "$work/theirs"
cp "$src/scripts/install.sh" "$work/kit/scripts/"
touch "$work/kit/build/cmake_install.cmake"
chmod -R a+rX "$work/kit"
chmod 777 "$work/mine"
chmod 555 "$work/theirs"
as_user() {
  if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=65534 --regid=65534 --clear-groups -- "$@"; else "$@"; fi
}
for dest in mine theirs; do
  as_user env DESTDIR="$work/$dest" BUILD_DIR="$work/kit/build" "$work/kit/scripts/install.sh" /usr/local \
    >/dev/null || { echo "DESTDIR $dest: install.sh failed"; exit 1; }
done
[ "$(cat "$work/sudo.log")" = "env DESTDIR=$work/theirs cmake --install $work/kit/build --prefix /usr/local --strip" ] ||
  { echo "sudo asked for: [$(cat "$work/sudo.log")], want it for $work/theirs alone"; exit 1; }
# A prefix that is no path from / is refused: relative to what, cmake would
# guess.
code=0
(cd "$work" && BUILD_DIR="$build" "$src/scripts/install.sh" usr/local >/dev/null 2>&1) || code=$?
[ "$code" -eq 2 ] && [ ! -e "$work/usr" ] || { echo "a relative prefix: exit $code"; exit 1; }

# dpkg installs the programs' package into a root of its own: an empty
# database there, the libraries it needs taken as the machine's.
if [ -z "$packages" ]; then
  echo "install ok: scripts/install.sh"
  exit 0
fi
root="$work/dpkg"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless \
  --log=/dev/null -i "$packages/vorkadelic_4.0.0_amd64.deb" >"$work/dpkg.out" 2>&1 ||
  { cat "$work/dpkg.out"; exit 1; }
dpkg --root="$root" -s vorkadelic | grep -q '^Status: install ok installed' ||
  { echo "dpkg did not install the package"; exit 1; }
checks "$root" /usr
echo "install ok: scripts/install.sh and dpkg"
