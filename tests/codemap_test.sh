#!/usr/bin/env bash
# The code map in docs/architecture.md against the tree: every source file
# under console/, murvex/ and tolvane/ has its line, every line names files
# that are there, no file has two lines, and no line runs past 160
# characters. A file added, moved or removed without its line fails here.
set -euo pipefail
src="$(realpath "$1")"
cd "$src"
export LC_ALL=C.UTF-8  # lengths in characters, not bytes
map=docs/architecture.md
failed=0
fail() {
  echo "$map: $*" >&2
  failed=1
}

declare -A listed=()
dir=""
inmap=0
while IFS= read -r line; do
  case "$line" in
    "## The code map") inmap=1; continue ;;
    "## "*) inmap=0 ;;
  esac
  [[ $inmap == 1 ]] || continue
  ((${#line} <= 160)) || fail "a line of ${#line} characters (160 at most): ${line:0:60}..."
  if [[ $line =~ ^###\ \`(.+)/\`$ ]]; then
    dir="${BASH_REMATCH[1]}/"
  elif [[ $line =~ ^###\  ]]; then
    dir=""  # paths from the top of the tree
  elif [[ $line =~ ^-\ \`([^\`]+)\`(.*)$ ]]; then
    entry="${BASH_REMATCH[1]}" rest="${BASH_REMATCH[2]}"
    [[ $rest =~ ^\ —\ [^\ ] ]] || fail "no words after ${entry}'s name: $line"
    names=("$entry")
    if [[ $entry == *.h/.cpp ]]; then names=("${entry%/.cpp}" "${entry%.h/.cpp}.cpp"); fi
    for n in "${names[@]}"; do
      path="$dir${n%/}"
      [[ -e $path ]] || fail "names $path, which is not in the tree"
      [[ -z ${listed[$path]:-} ]] || fail "gives $path two lines"
      listed[$path]=1
    done
  fi
done <"$map"

while IFS= read -r file; do
  [[ -n ${listed[$file]:-} ]] || fail "has no line for $file"
done < <(find console murvex tolvane -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

exit "$failed"
