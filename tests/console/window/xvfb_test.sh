#!/usr/bin/env bash
# The window display on a virtual X server: murvex started in the window and
# driven with xdotool. Each screen it waits on is taken as a screenshot and
# compared pixel for pixel with the PNG snapshot the same run wrote for it (the
# machine's screen as the monitor code draws it), placed and scaled where the
# window must show it: black all round, on a 4:3 area, by a whole factor.
#
#   xvfb_test.sh BUILD_DIR WINDOW_BUILT(ON|OFF) [STEP...]
#
# Without steps every one runs: menu, text, vga320, vga640, resize,
# fullscreen, mask, ctrl-c, fullscreen-wm (which starts a window manager),
# server-gone (which stops the X server, so it comes last).
# Exit code 77 (skipped) when the window display or the X tools are missing.
set -uo pipefail

build=$(cd "$1" && pwd)
built=$2
shift 2
steps=("$@")
((${#steps[@]})) || steps=(menu text vga320 vga640 resize fullscreen mask ctrl-c fullscreen-wm server-gone)

skip() {
    echo "SKIPPED: $*"
    exit 77
}
[ "$built" = ON ] || skip "the window display was not built (it needs SDL2 and a font: console-data or unifont)"
for tool in Xvfb xdotool xwininfo import convert compare; do
    command -v "$tool" >/dev/null || skip "$tool is missing (scripts/setup.sh installs it)"
done

murvex=$build/murvex/murvex
# Sanitized builds: the X, D-Bus and Mesa libraries under SDL keep memory to
# the end, some of it with allocation stacks the leak checker cannot follow.
# murvex's own leaks are checked by the headless tests of the same build.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
work=$(mktemp -d "${TMPDIR:-/tmp}/vork-xvfb.XXXXXX")
failures=$build/xvfb-failures
xvfb_pid="" murvex_pid="" wm_pid=""
cleanup() {
    [ -n "$murvex_pid" ] && kill "$murvex_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# --- a display of our own -----------------------------------------------------
# -noreset: by default the server resets when its last client leaves (murvex
# ending, an xdotool call before murvex is up), and a client connecting during
# the reset is dropped, so that murvex would now and then find no display.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -n1 "$work/display")

# Waits up to 10 seconds for the server to take a connection.
wait_server() {
    for _ in $(seq 100); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    fail "the display server takes no connections: $(cat "$work/xvfb.log")"
}
wait_server

# --- a picture of our own -----------------------------------------------------
# A framed title in bright colours over a shaded band; the frame's line-drawing
# characters are where the ninth column of the cells shows.
e=$'\e'
{
    printf '%s[0;1;33;44m\xc9' "$e"
    for _ in $(seq 30); do printf '\xcd'; done
    printf '\xbb%s[0m\r\n' "$e"
    printf '%s[1;33;44m\xba%s[1;37m  V O R K A D E L I C  %s[0;36;44m1996   %s[1;33m\xba%s[0m\r\n' "$e" "$e" "$e" "$e" "$e"
    printf '%s[1;33;44m\xc8' "$e"
    for _ in $(seq 30); do printf '\xcd'; done
    printf '\xbc%s[0m\r\n' "$e"
    for row in 1 2 3 4 5 6; do
        printf '%s[0;3%dm' "$e" "$row"
        for _ in $(seq 12); do printf '\xb0\xb1\xb2\xdb'; done
        printf '%s[1;3%d;4%dm \xdc\xdf\xfe %s[0m\r\n' "$e" "$((7 - row))" "$row" "$e"
    done
    printf '%s[0;35m\xda\xc4\xc4\xc2\xc4\xc4\xbf  %s[1;32mwindow test%s[0m\r\n' "$e" "$e" "$e"
    printf '%s[0;35m\xc0\xc4\xc4\xc1\xc4\xc4\xd9%s[0m\r\n' "$e" "$e"
} >"$work/TESTPIC.VRK"

# --- murvex in the window -----------------------------------------------------
snaps=$work/snap
# Starts murvex and waits up to 15 seconds for its window. A murvex the
# server turned away (it says so and ends) is started again, three times at
# most.
start_murvex() {
    window=""
    for _ in 1 2 3; do
        wait_server
        rm -rf "$snaps"
        (cd "$work" && VORK_DISPLAY=window VORK_SNAPSHOTS="$snaps" exec "$murvex" >"$work/out" 2>"$work/err") &
        murvex_pid=$!
        for _ in $(seq 150); do
            window=$(xdotool search --name '^murvex$' 2>/dev/null | head -n1)
            [ -n "$window" ] && break
            kill -0 "$murvex_pid" 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$window" ] && break
        kill -0 "$murvex_pid" 2>/dev/null && break
        wait "$murvex_pid"
        murvex_pid=""
        grep -q "no display server" "$work/err" || break
        sleep 0.2
    done
    [ -n "$window" ] || fail "no murvex window: $(cat "$work/err")"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# Waits up to 15 seconds for murvex to end; its exit status in $ended.
wait_end() {
    for _ in $(seq 300); do
        kill -0 "$murvex_pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$murvex_pid" 2>/dev/null && fail "$1: murvex is still running"
    wait "$murvex_pid"
    ended=$?
    murvex_pid=""
}

snapshot=0  # the number of the last snapshot taken

# Sends keys, each read once by the program, then waits for the snapshot of
# the key it reads next.
keys() {
    xdotool key --delay 30 "$@"
    snapshot=$((snapshot + $#))
    wait_snapshot "$(printf %04d $snapshot)"
}

wait_snapshot() {
    for _ in $(seq 300); do
        [ -s "$snaps/$1.png" ] && [ -s "$snaps/$1.json" ] && return 0
        kill -0 "$murvex_pid" 2>/dev/null || fail "murvex ended before snapshot $1: $(cat "$work/err")"
        sleep 0.05
    done
    fail "no snapshot $1"
}

# Where the frame must be: the largest 4:3 area of the window, the largest
# whole factor on it (or shrunk to fit), centred.
placement() { # window_w window_h frame_w frame_h -> x y w h
    local ww=$1 wh=$2 fw=$3 fh=$4 aw ah ax ay k w h
    if ((ww * 3 > wh * 4)); then ah=$wh aw=$((wh * 4 / 3)); else aw=$ww ah=$((ww * 3 / 4)); fi
    ax=$(((ww - aw) / 2)) ay=$(((wh - ah) / 2))
    k=$((aw / fw < ah / fh ? aw / fw : ah / fh))
    ((k >= 1)) || fail "the window is too small for a whole factor"
    w=$((fw * k)) h=$((fh * k))
    echo "$((ax + (aw - w) / 2)) $((ay + (ah - h) / 2)) $w $h"
}

# Compares the window with the last snapshot until they agree, for a while:
# the frame reaches the screen a moment after the snapshot is written.
check() { # name expected_frame_size
    local name=$1 size=$2 png
    png=$snaps/$(printf %04d $snapshot).png
    local frame
    frame=$(identify -format '%wx%h' "$png")
    [ "$frame" = "$size" ] || fail "$name: snapshot $png is $frame, not $size"
    # A blank screen would agree with a blank window whatever went wrong.
    (($(identify -format '%k' "$png") >= 3)) || fail "$name: snapshot $png shows next to nothing"
    local x y ww wh
    read -r x y ww wh <<<"$(geometry)"
    read -r px py pw ph <<<"$(placement "$ww" "$wh" "${frame%x*}" "${frame#*x}")"
    convert -size "${ww}x${wh}" xc:black \( "$png" -scale "${pw}x${ph}!" \) -geometry "+$px+$py" \
        -composite "$work/want.png"
    local diff=""
    for _ in $(seq 60); do
        import -window root "$work/shot.png" 2>/dev/null &&
            convert "$work/shot.png" -crop "${ww}x${wh}+$x+$y" +repage "$work/got.png" &&
            diff=$(compare -metric AE "$work/got.png" "$work/want.png" null: 2>&1) && [ "$diff" = 0 ] && {
            echo "ok: $name: ${ww}x${wh} window, $frame frame at $px,$py as ${pw}x${ph}, every pixel as drawn"
            return 0
        }
        sleep 0.1
    done
    mkdir -p "$failures"
    cp "$work/got.png" "$failures/$name-window.png"
    cp "$work/want.png" "$failures/$name-expected.png"
    fail "$name: $diff pixels differ from snapshot $(basename "$png") (images in $failures)"
}

# Waits up to 5 seconds for the window's title to be $2.
wait_title() { # step title
    local name=""
    for _ in $(seq 100); do
        name=$(xdotool getwindowname "$window" 2>/dev/null)
        [ "$name" = "$2" ] && return 0
        sleep 0.05
    done
    fail "$1: the window's title is '$name', not '$2'"
}

# The window's place on the screen: xwininfo's absolute corner, since under a
# window manager that frames it xdotool counts the frame's offset twice.
geometry() { # -> x y w h of the window
    xwininfo -id "$window" 2>/dev/null | awk '
        /Absolute upper-left X:/ { x = $NF } /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# Waits up to 5 seconds for the window to be at x y and of size w h.
# Waits up to 30 seconds (a window manager on a loaded machine is slow to
# act) for the window to be at "x y w h".
wait_geometry() { # step "x y w h"
    local now=""
    for _ in $(seq 600); do
        now=$(geometry)
        [ "$now" = "$2" ] && return 0
        sleep 0.05
    done
    fail "$1: the window is at $now (x y w h), not $2"
}

run_step() {
    case $1 in
    menu)
        wait_snapshot 0001
        snapshot=1
        check menu 720x400
        ;;
    text)
        # The window names the picture while it is shown, and itself again after.
        keys Return
        check text 720x400
        wait_title text TESTPIC.VRK
        keys Escape
        wait_title text murvex
        ;;
    vga320)
        keys v
        keys Return
        check vga320 320x200
        keys Escape
        keys v v
        ;;
    vga640)
        keys v v
        keys Return
        check vga640 640x480
        keys Escape
        keys v
        ;;
    resize)
        # Redrawn at once, without the program doing anything.
        xdotool windowsize --sync "$window" 1000 700
        check resized-menu 720x400
        ;;
    mask)
        # The mask editor shows the cursor: it must be drawn where the VGA
        # draws it (the comparison waits for its visible phase).
        keys m
        check mask-editor 720x400
        keys BackSpace # nothing to erase: a beep, silent without a sound card
        grep -q '"beeps": 1,' "$snaps/$(printf %04d $snapshot).json" || fail "mask: no beep"
        keys asterisk period v r k Return
        check mask-taken 720x400
        ;;
    fullscreen)
        # No window manager runs here to act on the request: Alt+Enter must
        # still cover the screen with the picture whole and centred on it
        # (not placed for a size the window never took), and give the window
        # back where it was.
        local before
        before=$(geometry)
        xdotool key alt+Return
        wait_geometry fullscreen "0 0 $(xdotool getdisplaygeometry)"
        check fullscreen 720x400
        xdotool key alt+Return
        wait_geometry windowed "$before"
        check windowed 720x400
        ;;
    fullscreen-wm)
        # Where a window manager runs, the request is its to act on: the
        # window is the size it gives, and back again.
        command -v openbox >/dev/null || {
            echo "skipped: fullscreen-wm: openbox is missing (scripts/setup.sh installs it)"
            return 0
        }
        if [ -z "$murvex_pid" ]; then
            start_murvex
            snapshot=0
        fi
        if ((snapshot == 0)); then
            wait_snapshot 0001
            snapshot=1
        fi
        openbox --sm-disable >"$work/wm.log" 2>&1 &
        wm_pid=$!
        # Activating a window needs the window manager: up once this works.
        local up=""
        for _ in $(seq 100); do
            xdotool windowactivate --sync "$window" >/dev/null 2>&1 && up=1 && break
            kill -0 "$wm_pid" 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$up" ] || fail "fullscreen-wm: openbox did not take the window: $(cat "$work/wm.log")"
        # The key goes where the focus is: wait until openbox has given it.
        for _ in $(seq 600); do
            [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] && break
            sleep 0.05
        done
        local before
        before=$(geometry)
        xdotool key alt+Return
        wait_geometry fullscreen-wm "0 0 $(xdotool getdisplaygeometry)"
        # Asked of the window manager, not done behind its back.
        xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN ||
            fail "fullscreen-wm: the window manager was not asked: $(xprop -id "$window" _NET_WM_STATE)"
        check fullscreen-wm 720x400
        xdotool key alt+Return
        # The frame the window manager draws may move the window: its size is what counts.
        local now=""
        for _ in $(seq 600); do
            now=$(geometry)
            [ "${now#* * }" = "${before#* * }" ] && break
            sleep 0.05
        done
        [ "${now#* * }" = "${before#* * }" ] || fail "fullscreen-wm: the window is ${now#* * }, not ${before#* * }"
        check windowed-wm 720x400
        ;;
    ctrl-c)
        # Sent once murvex reads keys, as after the steps before it; sent
        # while it was still starting, it was now and then not seen.
        wait_snapshot 0001
        xdotool key ctrl+c
        wait_end ctrl-c
        [ "$ended" = 130 ] || fail "ctrl-c: exit code $ended, not 130"
        [ -s "$snaps/final.json" ] || fail "ctrl-c: no final snapshot"
        [ ! -s "$work/err" ] || fail "ctrl-c: murvex wrote to standard error: $(cat "$work/err")"
        echo "ok: ctrl-c ends murvex with exit code 130 after its final snapshot"
        ;;
    server-gone)
        # The display server stops under a running murvex: it ends as a
        # hangup ends it, instead of waiting for the server for ever.
        [ -n "$murvex_pid" ] || start_murvex
        wait_snapshot 0001
        # (bash's job notice of the hangup kept off the output)
        {
            kill "$xvfb_pid"
            wait "$xvfb_pid"
            xvfb_pid=""
            wait_end server-gone
        } 2>/dev/null
        [ "$ended" = 129 ] || fail "server-gone: exit status $ended, not 129 (hangup)"
        grep -q "connection to the display server was lost" "$work/err" ||
            fail "server-gone: no message: $(cat "$work/err")"
        echo "ok: server-gone: murvex ends as on a hangup when the display server stops"
        ;;
    *) fail "no step $1" ;;
    esac
}

start_murvex
for step in "${steps[@]}"; do run_step "$step"; done
exit 0
