#!/usr/bin/env bash
# The bash completion of murvex and tolvane: what it suggests for a few
# command lines typed, in a folder of pictures, packs and other files, as
# bash would ask it (COMP_WORDS, COMP_CWORD, then COMPREPLY read back).
# With the built murvex as $2, what is inside a pack too.
set -euo pipefail
src="$(realpath "$1")"
murvex_bin="${2:+$(realpath "$2")}"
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
# suggests FUNCTION "WORD WORD ... CURRENT" EXPECTED...: the line is split
# into words as bash splits it for a completion (at blanks outside quotes,
# the quotes and backslashes kept), the last word is the one being typed (""
# after a blank). Names are compared as %q writes them, so a newline in one
# shows.
suggests() {
  local fn=$1 line=$2 word='' quote='' c i
  shift 2
  COMP_WORDS=()
  for ((i = 0; i < ${#line}; i++)); do
    c=${line:i:1}
    if [ -z "$quote" ] && [ "$c" = " " ]; then
      [ -n "$word" ] && COMP_WORDS+=("$word")
      word=
      continue
    fi
    if [ "$c" = "\\" ] && [ "$quote" != "'" ]; then
      word+=${line:i:2}
      i=$((i + 1))
      continue
    fi
    if [ "$c" = "$quote" ]; then
      quote=
    elif [ -z "$quote" ] && { [ "$c" = "'" ] || [ "$c" = '"' ]; }; then
      quote=$c
    fi
    word+=$c
  done
  COMP_WORDS+=("$word")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line COMP_POINT=${#line}
  COMPREPLY=()
  "$fn"
  local got want
  got="$(printf '%q\n' "${COMPREPLY[@]}" | sort | paste -sd '|')"
  want="$(printf '%q\n' "$@" | sort | paste -sd '|')"
  if [ "$got" != "$want" ]; then
    echo "'$line': got [$got], want [$want]"
    failed=1
  fi
}

everything=(--mask --mode -- --export --cat --info --gallery --list --help --version)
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
suggests _murvex "murvex --export shot.png --font " vga vga50 ega vga-737 vga-850 vga-855 vga-857 \
  vga-860 vga-861 vga-863 vga-865 vga-866 ega-850 ega-855 ega-857 ega-860 ega-861 ega-863 ega-865 \
  vga50-737 vga50-850 vga50-855 vga50-857 vga50-860 vga50-861 vga50-863 vga50-865 ps2-rom
suggests _murvex "murvex --export shot.png --font vga-8" vga-850 vga-855 vga-857 vga-860 vga-861 \
  vga-863 vga-865 vga-866
suggests _murvex "murvex --export shot.png --spacing " 8 9
suggests _murvex "murvex --export shot.png --scale 2 W" WELCOME.VRK
suggests _murvex "murvex --cat -" --columns --ice --sauce --baud --lf --width
suggests _murvex "murvex --cat --baud 24" 2400
suggests _murvex "murvex --info " "sub dir" out WELCOME.VRK old.ans "Long Name.ANS" pack.zip old.LZH \
  -odd.vrk
suggests _murvex "murvex --gallery " "sub dir" out
suggests _murvex "murvex --gallery out -" --jobs --mask --no-sauce --site-url
suggests _murvex "murvex --gallery out " "sub dir" out pack.zip old.LZH
suggests _murvex "murvex --version "
# A value that is a number or a mask: nothing from the folder.
for line in "murvex --gallery out --jobs " "murvex --gallery --jobs = " "murvex --gallery out --mask " "murvex --gallery out --site-url " \
  "murvex --export shot.png --columns "; do
  suggests _murvex "$line"
done
# A name typed with its space escaped or quoted, and from ~/, as the shell
# reads it.
suggests _murvex 'murvex Long\ N' "Long Name.ANS"
suggests _murvex 'murvex "Long N' "Long Name.ANS"
suggests _murvex "murvex --info 'Long N" "Long Name.ANS"
suggests _murvex 'murvex --gallery "sub d' "sub dir"
# shellcheck disable=SC2088 # the tilde as typed
HOME=$work suggests _murvex "murvex ~/WEL" "~/WELCOME.VRK"
# Nothing typed is ever run.
# shellcheck disable=SC2016 # the words as typed
for line in 'murvex "$(touch evaluated)' 'murvex `touch evaluated`' 'murvex ~$(touch${IFS}evaluated)/'; do
  suggests _murvex "$line"
done
[ ! -e evaluated ] || { echo "a typed word was run"; failed=1; }
# No name and no typed word is ever a pattern, and a newline does not split
# a name.
mkdir odd && cd odd
mkdir '*'
touch '[x].ans' x.ans $'two\nlines.ans' notes.txt
suggests _murvex "murvex --info [" "[x].ans"
suggests _murvex "murvex --info '[" "[x].ans"
suggests _murvex "murvex t" $'two\nlines.ans'
suggests _murvex "murvex --gallery " "*"
suggests _murvex "murvex --gallery out " "*"
# The same in a shell that has globbing off, and keeps it off.
set -f
suggests _murvex "murvex --info [" "[x].ans"
[[ $- == *f* ]] || { echo "globbing left on"; failed=1; }
set +f
cd ..
# Every format murvex knows by its name's ending, case ignored.
mkdir formats && cd formats
touch a.XB b.bin c.adf d.IDF e.tnd f.pcb g.avt h.arc i.zoo notes.txt
suggests _murvex "murvex --cat " a.XB b.bin c.adf d.IDF e.tnd f.pcb g.avt h.arc i.zoo
cd ..
# After a pack, what murvex lists inside it: the folder typed in, its
# folders going on with no blank; after a pack's picture, the disk again.
if [ -n "$murvex_bin" ]; then
  mkdir -p inpack/dir/ART/SUB inpack/dir/ART/DEEP && cd inpack
  printf 'A' >dir/TOP.ANS
  printf 'B' >dir/ART/WAVE.ANS
  printf 'C' >dir/ART/SUB/LOW.ANS
  printf 'D' >dir/ART/DEEP/x.ans
  (cd dir && zip -qr ../pack.zip .)
  PATH="$(dirname "$murvex_bin"):$PATH"
  suggests _murvex "murvex --cat dir " ART/ TOP.ANS
  suggests _murvex "murvex --info pack.zip art/" ART/WAVE.ANS ART/SUB/ ART/DEEP/
  suggests _murvex "murvex --info pack.zip ART/S" ART/SUB/
  suggests _murvex "murvex pack.zip T" TOP.ANS
  suggests _murvex "murvex --export out/ --scale 2 pack.zip ART/SUB/" ART/SUB/LOW.ANS
  suggests _murvex "murvex --cat pack.zip TOP.ANS " dir pack.zip
  # An output folder or an option's value is no pack.
  suggests _murvex "murvex --export dir/ " dir pack.zip
  cd ..
fi
suggests _tolvane "tolvane -" --help --version
suggests _tolvane "tolvane --help "
for program in murvex tolvane; do
  [ "$(complete -p "$program")" = "complete -F _$program $program" ] ||
    { echo "$program: no completion registered"; failed=1; }
done
exit "$failed"
