#!/usr/bin/env bash
# The bash completion of murvex and tolvane: what it suggests for a few
# command lines typed, in a folder of pictures, packs and other files, as
# bash would ask it (COMP_WORDS, COMP_CWORD, then COMPREPLY read back).
set -euo pipefail
src="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir "sub dir" out
touch WELCOME.VRK old.ans "Long Name.ANS" pack.zip old.LZH notes.txt shot.png photo.jpg \
  -- -odd.vrk
# Completion runs in the user's shell, without -e or -u.
set +eu
# shellcheck source=/dev/null
. "$src/completion/murvex"

failed=0
# suggests FUNCTION "WORD WORD ... CURRENT" EXPECTED...: the words are split
# at spaces, the last is the one being typed ("" for a new word).
suggests() {
  local fn=$1 line=$2
  shift 2
  read -r -a COMP_WORDS <<<"$line"
  [ "${line: -1}" = " " ] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line COMP_POINT=${#line}
  COMPREPLY=()
  "$fn"
  local got want
  got="$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd '|')"
  want="$(printf '%s\n' "$@" | sort | paste -sd '|')"
  if [ "$got" != "$want" ]; then
    echo "'$line': got [$got], want [$want]"
    failed=1
  fi
}

everything=(--mask --mode -- --export --cat --info --gallery --help --version)
suggests _murvex "murvex -" "${everything[@]}"
suggests _murvex "murvex --e" --export
suggests _murvex "murvex --mode " text 320 640
suggests _murvex "murvex --mode = 3" 320
suggests _murvex "murvex --mode 640 " "sub dir" out WELCOME.VRK old.ans "Long Name.ANS" pack.zip \
  old.LZH -odd.vrk
suggests _murvex "murvex --mode 640 -" --mask --mode --
suggests _murvex "murvex L" "Long Name.ANS"
suggests _murvex "murvex --export " "sub dir" out shot.png
suggests _murvex "murvex --export o" out
suggests _murvex "murvex --export shot.png -" --mode --scale --columns --ice --font --spacing --aspect --sauce --lf
suggests _murvex "murvex --export shot.png --font " vga vga50 ega vga-737 vga-850 vga-857 vga-865 \
  vga-866 ega-850 ega-857 ega-865 vga50-737 vga50-850 vga50-857 vga50-865 ps2-rom
suggests _murvex "murvex --export shot.png --font vga-8" vga-850 vga-857 vga-865 vga-866
suggests _murvex "murvex --export shot.png --spacing " 8 9
suggests _murvex "murvex --export shot.png --scale 2 W" WELCOME.VRK
suggests _murvex "murvex --cat -" --columns --ice --sauce --baud --lf
suggests _murvex "murvex --cat --baud 24" 2400
suggests _murvex "murvex --info " "sub dir" out WELCOME.VRK old.ans "Long Name.ANS" -odd.vrk
suggests _murvex "murvex --gallery " "sub dir" out
suggests _murvex "murvex --gallery out -" --jobs --mask --no-sauce
suggests _murvex "murvex --gallery out " "sub dir" out pack.zip old.LZH
suggests _murvex "murvex --version "
suggests _tolvane "tolvane -" --help --version
suggests _tolvane "tolvane --help "
for program in murvex tolvane; do
  [ "$(complete -p "$program")" = "complete -F _$program $program" ] ||
    { echo "$program: no completion registered"; failed=1; }
done
exit "$failed"
