#!/usr/bin/env bash
# Builds the libFuzzer targets in the sanitized build the tests share
# (build-sanitize/, scripts/sanitized-build.sh) and runs them for
# SECONDS in all (default 600), shared out evenly, from the corpus in
# fuzz/corpus/: the picture
# interpreter's renderings (the text grid; both VGA rasters in one target),
# the SAUCE record's reader, the reader of each other picture format, the
# terminal key decoder, what is read of an archive before libarchive reads
# it, the old PKZIP methods' decoders, ARJ's, -lh1-'s, -lh5-'s, ARC's and ZOO's, the
# archives read without libarchive, then the whole programs. Fails on any
# crash, sanitizer report or failed check; the input that did it is kept
# under build-sanitize/run/TARGET/artifacts/. TARGETS (space-separated) picks
# some of them.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
total="${1:-600}"
build="${SANITIZE_BUILD_DIR:-build-sanitize}"
all=(text pix sauce bin xbin adf idf tundra pcboard avatar keys archivelists unshrink unreduce explode
  unarj lzhuf lh5 unarc lzd oldarchives murvex)
[ -e tolvane/CMakeLists.txt ] && all+=(tolvane)
read -r -a targets <<<"${TARGETS:-${all[*]}}"
# The whole run takes the time given however many targets there are: each
# new target takes its share from the others, never adds to the run.
seconds=$((total / ${#targets[@]}))
((seconds > 0)) || seconds=1

targets_of_build="${targets[*]/#/fuzz_}"
SANITIZE_BUILD_DIR="$build" BUILD_TARGETS="$targets_of_build" scripts/sanitized-build.sh

for target in "${targets[@]}"; do
  # Each target runs in a directory of its own: new inputs go to its corpus
  # there, the committed corpus only starts it.
  work="$root/$build/run/$target"
  mkdir -p "$work/corpus" "$work/artifacts"
  rm -rf "$work"/wholerun-files.*  # the whole programs' directories of a run before
  # A whole-program input may show six tall pictures: more time for each.
  options=(-max_len=8192 -timeout=10)
  case "$target" in
    keys) options=(-max_len=8192 -timeout=10 -dict="$root/fuzz/keys.dict") ;;
    # Room for a record with its most comments.
    sauce) options=(-max_len=20000 -timeout=10 -dict="$root/fuzz/sauce.dict") ;;
    murvex) options=(-max_len=16384 -timeout=60 -dict="$root/fuzz/murvex.dict") ;;
    tolvane) options=(-max_len=4096 -timeout=60) ;;
  esac
  echo "fuzzing $target for ${seconds}s"
  # The artifact path is absolute: a whole program runs in a directory of
  # its own, and a crash is written from wherever it happens.
  if ! (cd "$work" && "$root/$build/fuzz/fuzz_$target" -max_total_time="$seconds" \
          -rss_limit_mb=2048 "${options[@]}" -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
          corpus "$root/fuzz/corpus/$target" >log 2>&1); then
    tail -n 60 "$work/log"
    echo "fuzz_$target FAILED; the input is in $work/artifacts/" >&2
    exit 1
  fi
  grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$work/log" | sed 's/^/  /'
  { grep -E '^#[0-9]+.*DONE' "$work/log" || true; } | sed 's/^/  /'  # coverage reached
done
