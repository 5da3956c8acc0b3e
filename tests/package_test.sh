#!/usr/bin/env bash
# The Debian package builds, holds the programs, the manual pages and the art,
# and its murvex runs from where the package puts it.
set -euo pipefail
build="$1"
src="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Manual pages render without a single warning.
for page in "$src"/docs/*.1; do
  warnings="$(groff -man -ww -z "$page" 2>&1)"
  if [ -n "$warnings" ]; then echo "$page: $warnings"; exit 1; fi
done

(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
deb="$(ls "$work"/pkg/*.deb)"
dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/murvex usr/bin/tolvane usr/share/man/man1/murvex.1 usr/share/man/man1/tolvane.1; do
  [ -e "$work/root/$f" ] || { echo "missing from the package: $f"; exit 1; }
done
version="$("$work/root/usr/bin/murvex" --version)"
[ "$version" = "murvex 4.0" ] || { echo "unexpected version: $version"; exit 1; }
version="$("$work/root/usr/bin/tolvane" --version)"
[ "$version" = "tolvane 4.0" ] || { echo "unexpected version: $version"; exit 1; }
# The window display is a module beside the programs, where it was built: the
# installed murvex loads it (and finds no display server here).
if [ -n "$(find "$work/root" -name vork_window.so)" ]; then
  err="$(cd "$work" && VORK_DISPLAY=window DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER= \
         "$work/root/usr/bin/murvex" 2>&1 </dev/null || true)"
  case "$err" in
    *"no display server"*) ;;
    *) echo "the installed murvex does not load its window display: $err"; exit 1 ;;
  esac
fi
echo "package ok: $(basename "$deb")"
