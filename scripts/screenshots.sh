#!/usr/bin/env bash
# Makes the README's screenshots from murvex's own PNG snapshots, taken in a
# headless run over the bundled art pack: the menu, a picture in text mode and
# a picture in both VGA views. Needs a build with the window display's font.
set -euo pipefail
cd "$(dirname "$0")/.."
murvex=$PWD/${BUILD_DIR:-build}/murvex/murvex
out=$PWD/docs/screenshots
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The snapshot taken before each key is read, and the screen it shows:
cat >"$tmp/keys" <<'KEYS'
b                         # 0001 the menu
Down Down Down Down Down  # 0002..0006 down to WELCOME.VRK
Enter                     # 0007
Esc                       # 0008 WELCOME.VRK in text mode, from its top
Up Up Up                  # 0009..0011 up to JOURNEY.VRK
v Enter                   # 0012, 0013: VGA 320x200
Esc                       # 0014 JOURNEY.VRK at 320x200
v Enter                   # 0015, 0016: VGA 640x480
Esc                       # 0017 JOURNEY.VRK at 640x480
Esc                       # 0018 the menu: quit
KEYS
(cd art && VORK_DISPLAY=headless VORK_KEYS="$tmp/keys" VORK_SNAPSHOTS="$tmp/snap" "$murvex" >/dev/null)

mkdir -p "$out"
take() { # snapshot mode name
    grep -q "\"mode\": $2," "$tmp/snap/$1.json" || { echo "snapshot $1 is not in mode $2" >&2; exit 1; }
    [ -f "$tmp/snap/$1.png" ] || { echo "no $1.png: was the font built?" >&2; exit 1; }
    cp "$tmp/snap/$1.png" "$out/$3.png"
    echo "$out/$3.png"
}
take 0001 3 menu
take 0008 3 text
take 0014 19 vga320
take 0017 18 vga640
