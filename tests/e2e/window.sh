#!/bin/bash
# The window's size in a real X server (Xvfb): --scale N on screens too small
# for it (1366x768, 1920x1080, a portrait 1080x1920) and under a window
# manager whose title bar must fit too; the window resized and maximised
# under openbox, the picture 4:3 in it with black bars and a click landing
# where the picture shows; square pixels at whole scales with bars; the 4:3
# picture's blends on a 16-bit X visual.
#   window.sh path/to/razgadka
set -u

BIN=$(realpath "${1:?usage: window.sh path/to/razgadka}")
HERE=$(dirname "$(realpath "$0")")
WORK=$(mktemp -d)
GAME=("$BIN")
# shellcheck source=tests/e2e/lib.sh
. "$HERE/lib.sh"

trap 'stop_all; rm -rf "$WORK"' EXIT
trap 'exit 130' INT TERM
enter_scratch
aspect() { "$PY" "$HERE/aspect.py" "$WID" "$@"; }

# The game's window with ARGS is W x H, and stderr says whether the scale
# asked for was lowered, and to what.
opens_at() {  # opens_at "ARGS" W H [SCALE]: SCALE the one it is lowered to
    local geometry
    GAME_ARGS="$1" PIXELS="" start_game
    geometry=$(geometry_once "$2" "$3")
    check "'$1' on $XVFB_SCREEN: the window is $2x$3 (got $geometry)" [ "$geometry" = "WIDTH=$2 HEIGHT=$3 " ]
    local asked=${1#--scale }
    asked=${asked%% *}
    if [ -n "${4:-}" ]; then
        check "'$1' on $XVFB_SCREEN: stderr says the window opens at scale $4" \
            grep -q "^razgadka: scale $asked does not fit the screen's usable .*: the window opens at scale $4$" \
            "$WORK/game.err"
    else
        check "'$1' on $XVFB_SCREEN: nothing said of the scale" sh -c '! grep -q "does not fit" "$1"' sh "$WORK/game.err"
    fi
    stop_game
}

# ---- --scale N on small screens, no window manager ----
for screen in 1366x768 1920x1080 1080x1920; do
    XVFB_SCREEN=${screen}x24
    start_xserver || exit 1
    echo "-- a screen of $screen"
    case $screen in
        1366x768)
            opens_at "--scale 2" 640 480 1
            GAME_ARGS="--scale 2" PIXELS="" start_game
            aspect main || FAILED=1
            stop_game
            opens_at "--scale 2 --square-pixels" 1280 700
            ;;
        1920x1080)
            opens_at "--scale 3" 1280 960 2
            opens_at "--scale 2" 1280 960
            opens_at "--scale 3 --square-pixels" 1920 1050
            ;;
        1080x1920) opens_at "--scale 2" 640 480 1 ;;
    esac
    stop_all
done

# ---- under a window manager: its frame must fit too ----
XVFB_SCREEN=1366x720x24
start_xserver || exit 1
start_window_manager
echo "-- 1366x720 under openbox: 1280x700 and a title bar are taller"
opens_at "--scale 2 --square-pixels" 640 350 1
stop_all

# ---- resized and maximised under openbox ----
XVFB_SCREEN=1600x1000x24
start_xserver || exit 1
start_window_manager
xdotool mousemove 0 0  # off the window, which would take the pointer's place as a hover
echo "-- 4:3, the window resized to 1500x800: the picture 4:3 in its middle, bars beside it"
GAME_ARGS="" PIXELS="" start_game
geometry_once 1200 900 >/dev/null
xdotool windowsize "$WID" 1500 800
geometry=$(geometry_once 1500 800)
check "the window manager resizes the window to 1500x800 (got $geometry)" [ "$geometry" = "WIDTH=1500 HEIGHT=800 " ]
aspect bars 1500 800 || FAILED=1
echo "-- a game in the resized window: a click on the top edge of palette ball 3 puts it"
click_a_ball "in the resized window"

echo "-- maximised: the picture 4:3 in the middle of the screen's width"
GAME_ARGS="" PIXELS="" start_game
geometry_once 1200 900 >/dev/null
wmctrl -i -r "$WID" -b add,maximized_vert,maximized_horz
for _ in $(seq 100); do
    eval "$(xdotool getwindowgeometry --shell "$WID")"
    [ "$WIDTH" -eq 1600 ] && break
    sleep 0.02
done
check "maximised, the window is as wide as the screen (${WIDTH}x${HEIGHT})" [ "$WIDTH" -eq 1600 -a "$HEIGHT" -gt 900 ]
aspect bars "$WIDTH" "$HEIGHT" || FAILED=1
echo "-- a game in the maximised window: a click on the top edge of palette ball 3 puts it"
click_a_ball "in the maximised window"

echo "-- square pixels resized to 1500x800: scale 2 from (110, 50), black around it"
start_game
xdotool windowsize "$WID" 1500 800
geometry_once 1500 800 >/dev/null
"$PY" "$HERE/mainscreen.py" "$WID" 0 5 2 110 50 || FAILED=1
# The pointer moved onto "Удалить игру" selects it; the window made
# 1400x720 under the resting pointer puts the page at (60, 10), where the
# pointer is over "Рекорды": no movement of it, so no selection.
eval "$(xdotool getwindowgeometry --shell "$WID")"
X0=$X Y0=$Y
xdotool mousemove --window "$WID" 20 20  # into the window: no movement yet
xdotool mousemove --window "$WID" $((110 + 2 * 420)) $((50 + 2 * 100))
"$PY" "$HERE/mainscreen.py" "$WID" 2 5 2 110 50 || FAILED=1
xdotool windowsize "$WID" 1400 720
geometry_once 1400 720 >/dev/null
eval "$(xdotool getwindowgeometry --shell "$WID")"
[ "$X$Y" = "$X0$Y0" ] || echo "NOTE: the window moved to ($X, $Y) from ($X0, $Y0) as it shrank"
"$PY" "$HERE/mainscreen.py" "$WID" 2 5 2 60 10 || FAILED=1
keys 2
"$PY" "$HERE/mainscreen.py" "$WID" 3 5 2 60 10 || FAILED=1
stop_game
stop_all

# ---- a 16-bit X visual ----
XVFB_SCREEN=1600x1000x16
start_xserver || exit 1
echo "-- a 16-bit screen: the 4:3 picture blends as on 24 bits"
GAME_ARGS="" PIXELS="" start_game
aspect blended || FAILED=1
stop_game
stop_all

if [ "$FAILED" -ne 0 ]; then
    echo "e2e window sizes: FAILED"
    exit 1
fi
echo "e2e window sizes: all passed"
