#!/usr/bin/env bash
# The Debian packages build: the programs' holds them, the manual pages and
# the art, and needs none of the libraries of the optional modules, each of
# which is a package of its own going with that version of the programs; the
# packaged murvex runs from where the package puts it and loads its window
# module from there. The third argument, ON where the programs carry their
# own C++ runtime, has the shared one refused among the needs too. The
# libraries the programs open by name, which the scan of linked libraries
# does not see, are among the needs all the same.
set -euo pipefail
build="$1"
src="$2"
own_runtime="${3:-ON}"
# cpack's DEB generator runs file and dpkg-shlibdeps itself.
for tool in groff cpack dpkg-deb dpkg-shlibdeps file readelf strings; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Manual pages render without a single warning.
for page in "$src"/docs/*.1; do
  warnings="$(groff -man -ww -z "$page" 2>&1)"
  if [ -n "$warnings" ]; then echo "$page: $warnings"; exit 1; fi
done

(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
deb="$work/pkg/vorkadelic_4.0.0_amd64.deb"
[ -e "$deb" ] || { echo "no programs' package among: $(ls "$work/pkg")"; exit 1; }
for d in "$work"/pkg/*.deb; do dpkg-deb -x "$d" "$work/root"; done
needs="$(dpkg-deb -f "$deb" Depends)"
case "$needs" in
  *sdl*|*chafa*|*glib*) echo "the programs' package needs a module's library: $needs"; exit 1 ;;
esac
if [ "$own_runtime" = ON ]; then
  case "$needs" in
    *stdc++*) echo "the programs' package needs the shared C++ runtime they carry: $needs"; exit 1 ;;
  esac
fi
for module in window sixel; do
  m="$work/pkg/vorkadelic-${module}_4.0.0_amd64.deb"
  [ -e "$m" ] || continue
  if [ -n "$(dpkg-deb -c "$deb" | grep "vork_$module.so")" ]; then
    echo "vork_$module.so is in the programs' package"; exit 1
  fi
  case "$(dpkg-deb -f "$m" Depends)" in
    "vorkadelic (= 4.0.0), "*) ;;
    *) echo "vorkadelic-$module does not go with its programs: $(dpkg-deb -f "$m" Depends)"; exit 1 ;;
  esac
done
# Every library a packaged program or module opens by name (a soname among
# its strings that is not among the libraries it links) comes with its
# package: the package that holds it on this machine is among the package's
# Depends, or among theirs.
names() { sed 's/[,|]/\n/g' | sed 's/(.*//; s/:.*//; s/[[:space:]]//g' | grep -v '^$' || true; }
for d in "$work"/pkg/*.deb; do
  package="$(dpkg-deb -f "$d" Package)"
  mkdir -p "$work/each/$package"
  dpkg-deb -x "$d" "$work/each/$package"
  depends="$(dpkg-deb -f "$d" Depends | names)"
  while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file")" = $'\x7fELF' ] || continue
    linked="$(readelf -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')"
    for soname in $(strings -a "$file" | grep -E '^lib[A-Za-z0-9_+.-]*\.so\.[0-9]+$' | sort -u); do
      grep -qxF "$soname" <<<"$linked" && continue
      holder="$(dpkg-query -S "*/$soname" 2>/dev/null | sed -n '1s/[:,].*//p')"
      [ -n "$holder" ] || { echo "${file#"$work"/each/}: no package here holds $soname"; exit 1; }
      grep -qxF "$holder" <<<"$depends" && continue
      found=""
      for dep in $depends; do
        if dpkg-query -W -f='${Depends}' "$dep" 2>/dev/null | names | grep -qxF "$holder"; then found=$dep; break; fi
      done
      [ -n "$found" ] ||
        { echo "${file#"$work"/each/} opens $soname, which $package does not bring ($holder): $(dpkg-deb -f "$d" Depends)"; exit 1; }
    done
  done < <(find "$work/each/$package" -type f -print0)
done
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
echo "packages ok: $(cd "$work/pkg" && echo *.deb)"
