#!/bin/sh
# The terminal's title while a picture is viewed, as docs/running.md shows it:
# murvex in a tmux of the script's own, over a pack of one long-named picture
# (the bundled WELCOME.VRK), tmux's status line showing the pane's title; the
# pane and that line drawn to a PNG by ImageMagick.
# Usage: scripts/title-screenshot.sh [MURVEX]   (default build/murvex/murvex)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
murvex=$(realpath "${1:-$root/build/murvex/murvex}")
out=$root/docs/screenshots/title-tmux.png
work=$(mktemp -d)
sock=title-shot-$$
tm() { tmux -L "$sock" "$@"; }
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"
cp "$root/art/WELCOME.VRK" "Misfit Logo Final.ans"
python3 -c 'import zipfile; zipfile.ZipFile("vrk-0197.zip", "w").write("Misfit Logo Final.ans")'
rm "Misfit Logo Final.ans"

tm -f /dev/null new-session -d -s shot -x 80 -y 26 -c "$work" "bash --norc --noprofile"
tm set -g status-right '"#{pane_title}"'
tm set -g status-right-length 60
tm send-keys -t shot "clear; $murvex vrk-0197.zip" Enter
wait_for() { # a command that must come to succeed
    n=0
    until "$@"; do
        n=$((n + 1))
        [ $n -lt 150 ] || { echo "gave up waiting: $*" >&2; exit 1; }
        sleep 0.1
    done
}
wait_for sh -c "tmux -L $sock capture-pane -p -t shot | grep -q 'Filemask'"
tm send-keys -t shot Enter
title="Misfit Logo Final.ans — vrk-0197.zip"
wait_for sh -c "[ \"\$(tmux -L $sock display -p -t shot '#{pane_title}')\" = '$title' ]"
sleep 2  # the picture scrolled in to its end
tm capture-pane -p -t shot >pane.txt
left=$(tm display -p -t shot '[#{session_name}] #{window_index}:#{window_name}*')
right=$(tm display -p -t shot '"#{pane_title}"')
tm send-keys -t shot Escape Escape

# One cell 9x18 pixels: the pane's 80x25 cells, then the status line below.
font=/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
convert -size 720x472 xc:black -font "$font" -pointsize 15 -fill '#c0c0c0' \
    -interline-spacing 0 -annotate +0+14 "$(cat pane.txt)" \
    -fill '#00aa00' -draw 'rectangle 0,450 720,472' \
    -fill black -annotate +2+466 "$left" \
    -gravity SouthEast -annotate +4+6 "$right" \
    "$out"
echo "$out"
