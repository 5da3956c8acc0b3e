#!/usr/bin/env bash
# setup_asked.sh SOURCE_DIR [PART]: the packages scripts/setup.sh asks apt to
# install, one a line, sorted, as on a machine that has none of them. Stand-ins
# for dpkg-query (nothing installed), apt-get (what it is asked, written down)
# and id (root, so no sudo). Fails where no apt-get update comes first.
set -euo pipefail
src="$(realpath "$1")"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
printf '#!/bin/sh\necho "$*" >>"%s/apt"\n' "$work" >"$work/bin/apt-get"
chmod +x "$work"/bin/*
PATH="$work/bin:$PATH" "$src/scripts/setup.sh" "$@" >/dev/null
grep -q ' update' "$work/apt" || { echo "no apt-get update before the install" >&2; exit 1; }
sed -n 's/.* install -y -qq --no-install-recommends //p' "$work/apt" | tr ' ' '\n' | sort
