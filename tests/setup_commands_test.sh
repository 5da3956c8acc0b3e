#!/usr/bin/env bash
# Every command the tests and benchmarks ask for comes from a package that
# scripts/setup.sh installs, or from one those packages depend on. A tool
# installed by hand passes every test on the machine that has it and fails
# CI on a new one; here it fails everywhere, named with its package.
#
# The commands are read from the sources: the names given to have_command
# and the shell's `command -v`, the first word of a command given to shell(),
# the tools a script's loop checks, Python's shutil.which and a benchmark's
# peer command. Each is looked up on this machine (dpkg -S of the file it
# runs); one that is not installed
# fails too, since setup.sh ran before the tests.
set -euo pipefail
src="$(realpath "$1")"

# The packages setup.sh asks apt for, as if nothing were installed.
asked="$(bash "$src/tests/setup_asked.sh" "$src")"
[ -n "$asked" ] || { echo "setup.sh asked apt for nothing"; exit 1; }

# What those packages bring with them: their dependencies, all the way down.
# shellcheck disable=SC2086
provided="$( (echo "$asked"
  apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances $asked 2>/dev/null | sed -n 's/^\([a-z0-9][^ :]*\).*/\1/p') |
  sort -u)"

cd "$src"
sources=(tests bench)
commands="$( {
  grep -rhoE 'have_command\("[^"]+"\)' "${sources[@]}" | sed -E 's/.*\("([^"]+)".*/\1/'
  grep -rhoE '\bshell\([^,()]+, *"[A-Za-z][A-Za-z0-9_.+-]*' "${sources[@]}" | sed -E 's/.*"//'
  grep -rhoE 'command -v [A-Za-z][A-Za-z0-9_.+-]*' "${sources[@]}" | awk '{print $3}'
  grep -rhoE 'for tool in [^;]+; do' "${sources[@]}" | sed -E 's/for tool in //; s/; do//' | tr ' ' '\n'
  grep -rhoE 'shutil\.which\("[^"]+"\)' "${sources[@]}" | sed -E 's/.*\("([^"]+)".*/\1/'
  grep -rhoE 'BENCHMARK_CAPTURE\(theirs, *[A-Za-z0-9_]+, *"[^"]*", *"[A-Za-z][A-Za-z0-9_.+-]*' bench |
    sed -E 's/.*"//'
} | grep -E '^[A-Za-z][A-Za-z0-9_.+-]*$' | sort -u)"
[ -n "$commands" ] || { echo "no command found in the tests' sources"; exit 1; }

failed=0
while read -r command; do
  paths="$(type -ap "$command" || true)"
  if [ -z "$paths" ]; then
    type -t "$command" >/dev/null && continue  # a shell builtin or keyword
    echo "$command: the tests call it, and it is not installed: scripts/setup.sh must install its package"
    failed=1
    continue
  fi
  # Any copy on the PATH from a package setup.sh brings will do: a machine
  # without the others (a wrapper, a version manager's shim) runs that one.
  owners=()
  while read -r path; do
    real="$(realpath "$path")"
    # dpkg knows a file by the path its package put it at: try the path
    # found, then where its links lead (update-alternatives, /bin to /usr/bin).
    for file in "$path" "$real" "${path/#\/usr/}" "${real/#\/usr/}" "/usr$path" "/usr$real"; do
      owner="$(dpkg -S "$file" 2>/dev/null | head -n1 | cut -d: -f1 || true)"
      [ -n "$owner" ] && { [[ " ${owners[*]-} " == *" $owner "* ]] || owners+=("$owner"); break; }
    done
  done <<<"$paths"
  ok=0
  for owner in ${owners[@]+"${owners[@]}"}; do
    # Essential and required packages are on every Debian machine.
    base="$(dpkg-query -W -f='${Essential} ${Priority}' "$owner" 2>/dev/null || true)"
    if grep -qx -- "$owner" <<<"$provided" || [[ $base == yes* || $base == *required ]]; then
      ok=1
    fi
  done
  if ((!ok)); then
    if ((${#owners[@]})); then
      echo "$command: its package ${owners[*]} is not installed by scripts/setup.sh, nor brought by what it installs"
    else
      echo "$command: $(head -n1 <<<"$paths") belongs to no package: installed by hand, so a new machine lacks it"
    fi
    failed=1
  fi
done <<<"$commands"
((failed)) || echo "commands the tests call: $(wc -l <<<"$commands"), each from a package setup.sh installs"
exit "$failed"
