#!/usr/bin/env bash
# The Debian packages, built the Debian way from a copy of the source:
# dpkg-buildpackage builds them warning-free in Debian's build flags, and
# lintian finds no error or warning in them. The programs' package holds the
# programs stripped, with their debug symbols in a -dbgsym package, the
# manual pages (which render without a warning) and the art; it needs none
# of the optional modules' libraries, each module being a package of its own
# going with that version of the programs; every library a packaged program
# opens by name, which the scan of linked libraries does not see, comes with
# its package. The packages are left in the folder given second, for the
# install test.
set -euo pipefail
src="$(realpath "$1")"
out="$(realpath -m "$2")"
for tool in dpkg-buildpackage dh lintian groff dpkg-deb file readelf strings; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Manual pages render without a single warning.
for page in "$src"/docs/*.1; do
  warnings="$(groff -man -ww -z "$page" 2>&1)"
  if [ -n "$warnings" ]; then echo "$page: $warnings"; exit 1; fi
done

# A copy of the source without its builds, as a source package holds it,
# beside the packages' folder: the build's flags name the copy's path, so a
# copy that stays in one place keeps the compiler cache's entries.
copy="$out-source"
rm -rf "$copy" && mkdir -p "$copy/vorkadelic"
tar -C "$src" --exclude='./build*' --exclude=./.git --exclude='./debian/build' -cf - . |
  tar -C "$copy/vorkadelic" -xf -
# debhelper gives the build a HOME of its own; the compiler cache stays the
# user's, so that a second build finds what the first compiled.
if command -v ccache >/dev/null; then
  export CCACHE_DIR="${CCACHE_DIR:-$(ccache -k cache_dir 2>/dev/null || true)}"
fi
(cd "$copy/vorkadelic" && DEB_BUILD_OPTIONS="parallel=2 ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1) ||
  { tail -40 "$work/build.log"; echo "dpkg-buildpackage failed"; exit 1; }
if grep -E '(warning|error): ' "$work/build.log" | grep -v '^dpkg-' >"$work/warnings"; then
  echo "the build warns:"
  grep -B12 -E '(warning|error): ' "$work/build.log" | grep -v '^\[[0-9]*/[0-9]*\]' | head -60
  exit 1
fi
mv "$copy"/*.deb "$copy"/*.ddeb "$copy"/*.changes "$copy"/*.buildinfo "$work"/ 2>/dev/null || true
rm -rf "$copy"
changes="$(ls "$work"/vorkadelic_*.changes)"
lintian --fail-on error,warning --suppress-tags-from-file /dev/null "$changes" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; echo "lintian finds errors or warnings"; exit 1; }

deb="$work/vorkadelic_4.0.0_amd64.deb"
[ -e "$deb" ] || { echo "no programs' package among: $(cd "$work" && echo *.deb)"; exit 1; }
[ -e "$work/vorkadelic-dbgsym_4.0.0_amd64.deb" ] || { echo "no -dbgsym package: $(cd "$work" && echo *.deb)"; exit 1; }
needs="$(dpkg-deb -f "$deb" Depends)"
case "$needs" in
  *sdl*|*chafa*|*glib*) echo "the programs' package needs a module's library: $needs"; exit 1 ;;
  *stdc++*) echo "the programs' package needs the shared C++ runtime they carry: $needs"; exit 1 ;;
esac
mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/murvex usr/bin/tolvane usr/share/man/man1/murvex.1.gz usr/share/man/man1/tolvane.1.gz \
  usr/share/vorkadelic/art/WELCOME.VRK usr/share/bash-completion/completions/murvex; do
  [ -e "$work/root/$f" ] || { echo "missing from the package: $f"; exit 1; }
done
for f in usr/bin/murvex usr/bin/tolvane; do
  case "$(file -b "$work/root/$f")" in
    *", stripped"*) ;;
    *) echo "$f keeps its debug symbols in the package: $(file -b "$work/root/$f")"; exit 1 ;;
  esac
done
for module in window sixel; do
  m="$work/vorkadelic-${module}_4.0.0_amd64.deb"
  [ -e "$m" ] || { echo "no vorkadelic-$module package"; exit 1; }
  if dpkg-deb -c "$deb" | grep -q "vork_$module.so"; then
    echo "vork_$module.so is in the programs' package"; exit 1
  fi
  case "$(dpkg-deb -f "$m" Depends)" in
    "vorkadelic (= 4.0.0)"*) ;;
    *) echo "vorkadelic-$module does not go with its programs: $(dpkg-deb -f "$m" Depends)"; exit 1 ;;
  esac
done
# Every library a packaged program or module opens by name (a soname among
# its strings that is not among the libraries it links) comes with its
# package: the package that holds it on this machine is among the package's
# Depends, or among theirs.
names() { sed 's/[,|]/\n/g' | sed 's/(.*//; s/:.*//; s/[[:space:]]//g' | grep -v '^$' || true; }
for d in "$work"/*.deb; do
  package="$(dpkg-deb -f "$d" Package)"
  [[ $package == *-dbgsym ]] && continue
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
# The window display is a module beside the programs: the packaged murvex
# loads it from where its package puts it (and finds no display server here).
mkdir "$work/both"
dpkg-deb -x "$deb" "$work/both"
dpkg-deb -x "$work/vorkadelic-window_4.0.0_amd64.deb" "$work/both"
err="$(cd "$work" && VORK_DISPLAY=window DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER= \
       "$work/both/usr/bin/murvex" 2>&1 </dev/null || true)"
case "$err" in
  *"no display server"*) ;;
  *) echo "the packaged murvex does not load its window display: $err"; exit 1 ;;
esac
rm -rf "$out" && mkdir -p "$out"
cp "$work"/*.deb "$out"/
echo "packages ok: $(cd "$out" && echo *.deb)"
