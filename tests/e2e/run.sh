#!/bin/bash
# The real game in a real X server (Xvfb): the command line, the start-up
# failure without a display, the main screen's pixels, the menu keys and the
# way out; the speaker; a game played, saved, loaded; a game played with the
# mouse; a pointer resting over the window as it opens; a flood of pointer
# motion; the window's default size; the 4:3 picture shown by default; the
# pointer hidden in full screen; the help page; the language, from LANG and
# from --lang; the settings file; the game under Wayland (weston on that X server); Alt+Enter
# with no window manager and under one (openbox); the X server going away.
#   run.sh path/to/razgadka
set -u

BIN=$(realpath "${1:?usage: run.sh path/to/razgadka}")
HERE=$(dirname "$(realpath "$0")")
WORK=$(mktemp -d)
GAME=("$BIN")
# The game's own glyphs, to read its texts pixel for pixel.
FONT=$(dirname "$BIN")/generated/font_cp866.inc
[ -f "$FONT" ] || FONT=$HERE/../../assets/font/alt-8x8.psf.gz
# shellcheck source=tests/e2e/lib.sh
. "$HERE/lib.sh"
WESTON_PID=""

cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    [ -n "$WESTON_PID" ] && kill "$WESTON_PID" 2>/dev/null
    stop_all
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

enter_scratch

# ---- the command line ----
"$BIN" --help >"$WORK/out" 2>&1
check "--help exits 0 and prints the usage" [ $? -eq 0 ] 
check "--help names --scale and --fullscreen" grep -q -- "--scale.*--fullscreen" "$WORK/out"
check "--help names --numbers and tells of the mouse" \
    sh -c 'grep -q -- "--numbers" "$1" && grep -qi "mouse" "$1"' sh "$WORK/out"
"$BIN" --version >"$WORK/out" 2>&1
check "--version exits 0" [ $? -eq 0 ]
check "--version prints 'razgadka <version>'" grep -qx "razgadka [0-9][0-9.]*" "$WORK/out"
for bad in --bogus "--scale 0" "--scale 9" "--scale x" --scale extra; do
    # shellcheck disable=SC2086
    timeout 10 "$BIN" $bad >"$WORK/out" 2>"$WORK/err"
    status=$?
    check "'$bad' is refused with a usage line" \
        test "$status" -ne 0 -a "$status" -ne 124 -a ! -s "$WORK/out" -a -s "$WORK/err"
    grep -q "^Usage: " "$WORK/err" || fail "'$bad': no usage line on stderr"
done

for bad in 0 -1 1e9 x; do
    timeout 10 "$BIN" --game "$bad" >"$WORK/out" 2>"$WORK/err"
    check "'--game $bad' ends with status 2 and says why" \
        sh -c '[ "$1" -eq 2 ] && [ ! -s "$2" ] && grep -q "^razgadka: the game must be a whole number" "$3"' \
        sh $? "$WORK/out" "$WORK/err"
done

# ---- no display ----
# With XDG_RUNTIME_DIR as a desktop session has it, and without it (a
# service, a container): the game's message is all the player reads.
mkdir -p "$WORK/runtime"
for runtime in "$WORK/runtime" ""; do
    w=${runtime:+"with XDG_RUNTIME_DIR"}
    w=${w:-"without XDG_RUNTIME_DIR"}
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR ${runtime:+XDG_RUNTIME_DIR="$runtime"} \
        timeout 10 "$BIN" </dev/null >"$WORK/out" 2>"$WORK/err"
    status=$?
    check "no display ($w): exit status 1" [ "$status" -eq 1 ]
    check "no display ($w): 'Graphics error: <reason>' on a line of its own" \
        grep -qx "Graphics error: ..*" "$WORK/out"
    check "no display ($w): ends with 'Press any key to halt:'" \
        "$PY" -c 'import sys; sys.exit(not open(sys.argv[1], "rb").read().endswith(b"\nPress any key to halt:"))' "$WORK/out"
    check "no display ($w): nothing on stderr" test ! -s "$WORK/err"
    [ -s "$WORK/err" ] && sed 's/^/    stderr: /' "$WORK/err"
done

# ---- an X server of our own ----
start_xserver || exit 1

# ---- the main screen ----
start_game

echo "-- at start, 'Новая игра' selected"
screen 0
echo "-- after '2'"
keys 2
screen 1
echo "-- after '2' four more times"
keys 2 2 2 2
screen 5
echo "-- after '8'"
keys 8
screen 4
# The window grown (no window manager here to do it for full screen): the
# page is drawn again at the largest whole scale, centred, black around it.
echo "-- the window made 1500x800: scale 2 from (110, 50); then '2'"
xdotool windowmove "$WID" 0 0 windowsize "$WID" 1500 800
"$PY" "$HERE/mainscreen.py" "$WID" 4 5 2 110 50 || FAILED=1
keys 2
"$PY" "$HERE/mainscreen.py" "$WID" 5 5 2 110 50 || FAILED=1

last_key Return
ends_with_1 "Enter on 'Выход'"

# ---- the speaker: a ball of colour 1 sounds 262 Hz for 300 ms ----
echo "-- sound, captured by SDL's disk driver"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/sound.raw" start_game
screen 0
keys Return 1 1  # a new game, the easy level, a ball of colour 1
"$PY" "$HERE/tones.py" "$WORK/sound.raw" 262 13230 5 || FAILED=1
last_key q
ends_with_1 "q in a game"

# ---- a numbered game: named in the title, its end shared on stdout ----
echo "-- game 20270103: its title, and its secret 6783 at four places found at once"
GAME_ARGS="--scale 1 --game 20270103 --lang en" start_game
check "the title names the game" [ "$(xdotool getwindowname "$WID")" = "razgadka — game 20270103" ]
keys Return 1 6 7 8 3 Return
for _ in $(seq 250); do [ -s "$WORK/game.out" ] && break; sleep 0.02; done
check "the win prints its text to share" \
    "$PY" -c 'import sys; sys.exit(open(sys.argv[1], encoding="utf-8").read() != "razgadka 20270103 · 4 balls · 1/15\n●●●●\n")' \
    "$WORK/game.out"
stop_game

# ---- a game played, saved and loaded; the help page ----
SAVE=gamesave  # lands in the game's working folder, $WORK/cwd
# shellcheck disable=SC2046
type_save() { keys $(echo "$SAVE" | grep -o .); }

play_first_row
save_game "$SAVE"
check "the game is saved as $SAVE.txt in its working folder, nothing else there" \
    [ "$(ls -A)" = "$SAVE.txt" ]
"$PY" "$HERE/savedgame.py" "$SAVE.txt" 1234 || FAILED=1
cp "$SAVE.txt" "$WORK/saved.copy"
echo "-- the board against the saved game: row 0's balls and markers"
board --saved "$SAVE.txt" --hint "Введите комбинацию" --counter 2 --menu-black || FAILED=1
last_key q
ends_with_1 "q in the saved game"

echo "-- the game again in the same folder: 'Загрузить игру', '$SAVE', Enter"
start_game
screen 0
keys 2
screen 1
keys Return
type_save
keys Return
board --saved "$SAVE.txt" --hint "Введите комбинацию" --counter 1 --menu-black || FAILED=1
last_key q
ends_with_1 "q in the loaded game"
check "loading leaves the saved game as it was" cmp -s "$SAVE.txt" "$WORK/saved.copy"

# ---- the mouse (at scale 1 window pixels are page pixels) ----
# A click waits with the keys and becomes one when the game reads it, by the
# screen then waiting. The buffer holds 15, and the balls' sounds take their
# time, so the clicks go in small batches.
echo "-- the mouse: hover, a menu line, the difficulty, balls, the menus, the hint"
click() { xdotool mousemove --window "$WID" "$1" "$2" click "${3:-1}"; }
start_game
screen 0
xdotool mousemove --window "$WID" 420 93  # over "Удалить игру"
screen 2
click 420 34  # "Новая игра"
click 350 188  # "1 - Легко": read by the screen that it lands on, whenever it comes
board --row 0: --hint "Введите комбинацию" --menu-black || FAILED=1
click 450 100  # palette ball 1
board --row 0:1 || FAILED=1
click 485 124  # the label "- 2"
click 450 142  # ball 3
board --row 0:123 || FAILED=1
click 100 100 3  # a right click: the in-game menu
board --row 0:123 --menu 0:1 || FAILED=1
click 530 333  # "Вернуться"
board --row 0:123 --menu-black || FAILED=1
click 242 320  # the row's last ball: it goes
board --row 0:12 --hint "Введите комбинацию" || FAILED=1
click 450 142
click 450 163
board --row 0:1234 --hint "Нажмите Enter..." || FAILED=1
click 490 27  # the hint line: the row is scored
board --row 0:1234 --counter 2 || FAILED=1
last_key q
ends_with_1 "q after a game played with the mouse"

# ---- the pointer resting over the window as it opens ----
# Only a movement selects: the motion the window system reports as the
# window appears under the pointer is none.
echo "-- the pointer resting over 'Удалить игру' as the window opens; then '2'"
start_game
eval "$(xdotool getwindowgeometry --shell "$WID")"
stop_game
xdotool mousemove $((X + 420)) $((Y + 93))
start_game
keys 2
screen 1
echo "-- then moved a little: the line under it"
xdotool mousemove $((X + 421)) $((Y + 93))
screen 2
stop_game
xdotool mousemove 0 0

# ---- a flood of pointer motion ----
# Two programs move the pointer over the sphere as fast as the X server
# lets them, on the core the game runs on, so the flood outruns it on any
# machine: the game must not keep the events, and still answers a key.
echo "-- a flood of pointer motion over the main menu"
GAME=(taskset -c 0 "${GAME[@]}")
start_game
GAME=("${GAME[@]:3}")
screen 0
eval "$(xdotool getwindowgeometry --shell "$WID")"
before=$(game_kb VmRSS)
FLOODS=()
for _ in 1 2; do
    taskset -c 0 "$PY" "$HERE/flood.py" 4 $((X + 120)) $((Y + 150)) >/dev/null &
    FLOODS+=($!)
done
for f in "${FLOODS[@]}"; do wait "$f"; done
# Once the key is seen, whatever the X server held for the game is read.
keys 2
screen 1
after=$(game_kb VmRSS)
check "memory stays as it was under the flood (${before} kB, then ${after} kB)" [ $((after - before)) -lt 20000 ]
keys 2 2 2 2
screen 5
last_key Return
ends_with_1 "Enter on 'Выход' after the flood"

echo "-- no --scale: the window on a 1600x1000 screen is 1280x700 (scale 2)"
GAME_ARGS="" start_game
geometry=$(geometry_once 1280 700)
check "the default window is 1280x700 (got $geometry)" [ "$geometry" = "WIDTH=1280 HEIGHT=700 " ]
last_key Escape
stop_game

# ---- the 4:3 picture, the default ----
echo "-- by default: the largest 4:3 window within 90 % of the 1600x1000 screen, 1200x900"
xdotool mousemove 0 0  # off the window, which would take the pointer's place as a hover
GAME_ARGS="" PIXELS="" start_game
geometry=$(geometry_once 1200 900)
check "the default window is 1200x900 (got $geometry)" [ "$geometry" = "WIDTH=1200 HEIGHT=900 " ]
aspect() { "$PY" "$HERE/aspect.py" "$WID" "$@"; }
aspect main || FAILED=1
echo "-- a game: the balls as tall as wide; a click on the top edge of palette ball 3 puts it"
click_a_ball "in a game at 4:3"
GAME_ARGS="--scale 2" PIXELS="" start_game
geometry=$(geometry_once 1280 960)
check "--scale 2 gives 1280x960 (got $geometry)" [ "$geometry" = "WIDTH=1280 HEIGHT=960 " ]
aspect main || FAILED=1
stop_game

echo "-- the pointer: shown in a window; in full screen hidden after 2 s still, shown on a move"
pointer() { "$PY" "$HERE/cursor.py" "$@"; }
start_game
xdotool mousemove --window "$WID" 320 175
check "the pointer shows over the window" pointer shown 2
# Hidden it never is: looked for well past the 2 s after which full screen hides it.
check "in a window it stays shown when still" sh -c '! "$1" "$2" hidden 3 >/dev/null' sh "$PY" "$HERE/cursor.py"
stop_game
# In full screen: under the window manager, below, which carries it out.

echo "-- the help page"
rm -f "$RAZGADKA_DRIVE_A/help.txt"
start_game
check "at start the shipped help.txt is copied into the drive-A folder" \
    cmp -s "$HERE/../../assets/help.txt" "$RAZGADKA_DRIVE_A/help.txt"
screen 0
keys 8 8
screen 4
keys Return
"$PY" "$HERE/helpscreen.py" "$WID" "$FONT" "$RAZGADKA_DRIVE_A/help.txt" || FAILED=1
echo "-- any key: the main menu again, 'Справка' selected; then 'Выход'"
keys space
screen 4
keys 2
screen 5
last_key Return
ends_with_1 "Enter on 'Выход' after the help page"

# ---- the language ----
echo "-- LANG=en_US.UTF-8 (LC_ALL empty): the texts in English"
rm -f "$RAZGADKA_DRIVE_A/help-en.txt"
LC_ALL="" LANG=en_US.UTF-8 start_game
check "at start the shipped help-en.txt is copied into the drive-A folder" \
    cmp -s "$HERE/../../assets/help-en.txt" "$RAZGADKA_DRIVE_A/help-en.txt"
"$PY" "$HERE/menuwords.py" "$WID" "$FONT" 0 "New game" "Load game" "Delete game" "High scores" "Help" "Exit" || FAILED=1
screen 0
keys 8 8 Return
echo "-- its help page is help-en.txt"
"$PY" "$HERE/helpscreen.py" "$WID" "$FONT" "$RAZGADKA_DRIVE_A/help-en.txt" || FAILED=1
keys space 2 2 Return 1
board --row 0: --hint "Enter your guess" --menu-black || FAILED=1
last_key q
ends_with_1 "q in an English game"
echo "-- --lang ru with LANG=en_US.UTF-8: the texts in Russian"
GAME_ARGS="--scale 1 --lang ru" LC_ALL="" LANG=en_US.UTF-8 start_game
"$PY" "$HERE/menuwords.py" "$WID" "$FONT" 0 "Новая игра" "Загрузить игру" "Удалить игру" "Рекорды" "Справка" "Выход" \
    || FAILED=1
keys 8
last_key Return
ends_with_1 "Enter on 'Выход' with --lang ru"

# ---- the settings file ----
CONFIG="$HOME/.config/razgadka/razgadka.ini"
echo "-- the settings file, written by the first start (without a display) in Russian"
"$PY" "$HERE/settingsfile.py" "$CONFIG" lf || FAILED=1
cp "$CONFIG" "$WORK/config.first"
echo "-- 'numbers = yes' added by the player: the balls carry their numbers"
echo "numbers = yes" >>"$CONFIG"
cp "$CONFIG" "$WORK/config.player"
start_game
keys Return 1 3
board --row 0:3 --numbers --hint "Введите комбинацию" --menu-black || FAILED=1
last_key q
ends_with_1 "q in a game with the numbers of the settings file"
check "the player's settings file is left as the player wrote it" cmp -s "$CONFIG" "$WORK/config.player"
echo "-- '--no-numbers' takes the file's numbers back for that run"
GAME_ARGS="--scale 1 --no-numbers" start_game
keys Return 1 3
board --row 0:3 --hint "Введите комбинацию" --menu-black || FAILED=1
last_key q
ends_with_1 "q in a game with --no-numbers over the settings file's numbers"
echo "-- a line the game cannot take: it starts all the same, and says where and why"
printf 'numbers = maybe\nlanguage = en\n' >"$CONFIG"
start_game
"$PY" "$HERE/menuwords.py" "$WID" "$FONT" 0 "New game" "Load game" "Delete game" "High scores" "Help" "Exit" || FAILED=1
check "stderr: 'razgadka: $CONFIG:1: numbers must be no or yes, not 'maybe''" \
    grep -qxF "razgadka: $CONFIG:1: numbers must be no or yes, not 'maybe'" "$WORK/game.err"
stop_game
cp "$WORK/config.first" "$CONFIG"

# ---- Alt+Enter with no window manager ----
# Nobody carries the switch out: the window keeps its size, and the page
# stays in it, drawn whole, however often it is asked.
echo "-- Alt+Enter with no window manager, twice: the page stays in the window"
start_game
screen 0
keys alt+Return
screen 0
keys alt+Return
screen 0
keys 8
screen 5
last_key Return
ends_with_1 "Enter on 'Выход' after Alt+Enter"
echo "-- --fullscreen with no window manager: the page in the window"
GAME_ARGS="--scale 1 --fullscreen" start_game
screen 0
keys 8
last_key Return
ends_with_1 "Enter on 'Выход' after --fullscreen"

# ---- Wayland: weston, on this X server ----
echo "-- under Wayland (weston): the page is shown"
if command -v weston >/dev/null; then
    export XDG_RUNTIME_DIR="$WORK/xdg"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    weston --backend=x11-backend.so --use-pixman --socket=razgadka-e2e --width=800 --height=500 \
        --idle-time=0 >"$WORK/weston.log" 2>&1 &
    WESTON_PID=$!
    OUTPUT=""
    for _ in $(seq 250); do
        OUTPUT=$(xdotool search --classname '^weston' 2>/dev/null | head -n 1)
        [ -n "$OUTPUT" ] && [ -S "$XDG_RUNTIME_DIR/razgadka-e2e" ] && break
        kill -0 "$WESTON_PID" 2>/dev/null || break
        sleep 0.02
    done
    if [ -z "$OUTPUT" ]; then
        fail "weston starts"
        cat "$WORK/weston.log"
    else
        WAYLAND_DISPLAY=razgadka-e2e SDL_VIDEODRIVER=wayland "$BIN" --scale 1 --square-pixels >"$WORK/game.out" 2>&1 &
        GAME_PID=$!
        "$PY" "$HERE/shown.py" "$OUTPUT" 10 || FAILED=1
        stop_game
        # A window without a surface to draw the page into (the hint that
        # turns the renderer off leaves Wayland without one) is graphics that
        # did not start, not a window black for ever.
        echo "-- under Wayland with no window surface: the graphics error"
        WAYLAND_DISPLAY=razgadka-e2e SDL_VIDEODRIVER=wayland SDL_FRAMEBUFFER_ACCELERATION=0 \
            timeout 20 "$BIN" --scale 1 --square-pixels </dev/null >"$WORK/out" 2>"$WORK/err"
        status=$?
        check "no window surface: exit status 1" [ "$status" -eq 1 ]
        check "no window surface: 'Graphics error: <reason>' on a line of its own" \
            grep -qx "Graphics error: ..*" "$WORK/out"
    fi
    kill "$WESTON_PID"
    wait "$WESTON_PID" 2>/dev/null
    WESTON_PID=""
    unset XDG_RUNTIME_DIR
else
    fail "weston is not installed"
fi

# ---- Alt+Enter under a window manager ----
echo "-- Alt+Enter under openbox: full screen at the largest whole scale, and back"
if command -v openbox >/dev/null; then
    start_window_manager
    start_game
    screen 0
    keys alt+Return
    # The 1600x1000 screen takes the page at scale 2, from (160, 150).
    "$PY" "$HERE/mainscreen.py" "$WID" 0 5 2 160 150 || FAILED=1
    keys alt+Return
    screen 0
    keys 8
    screen 5
    last_key Return
    ends_with_1 "Enter on 'Выход' after full screen and back"
    echo "-- full screen by default: the largest 4:3 area, black bars at the sides"
    GAME_ARGS="--fullscreen" PIXELS="" start_game
    "$PY" "$HERE/aspect.py" "$WID" bars 1600 1000 10 || FAILED=1
    stop_game
    echo "-- the pointer in full screen: hidden after 2 s still, shown on a move"
    GAME_ARGS="--scale 1 --fullscreen" start_game
    xdotool mousemove --window "$WID" 320 175
    check "full screen: the pointer shows after a move" pointer shown 2
    # Not before its 2 s; a busy machine may take longer to show it hidden.
    hidden_after=$(pointer hidden 10)
    check "full screen: hidden after 2 s without movement (${hidden_after} s)" \
        "$PY" -c 'import sys; sys.exit(not 1.7 <= float(sys.argv[1]) < 10)' "$hidden_after"
    xdotool mousemove --window "$WID" 330 180
    check "full screen: shown again when it moves" pointer shown 2
    stop_game
    stop_window_manager
else
    fail "openbox is not installed"
fi

# ---- the X server going away, last: it takes this one ----
# Xlib's own handler left the game waiting on the dead connection for ever,
# a core at full load, deaf to everything but SIGKILL: most often while the
# main menu turns, a second in. Three times, each on an X server of its own.
for time in 1 2 3; do
    echo "-- the X server goes away under the main menu ($time)"
    [ "$time" -eq 1 ] || start_xserver || break
    start_game
    sleep 1
    kill "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
    if ! game_ends 5; then
        fail "the X server going away ends the game within 5 s"
        kill -9 "$GAME_PID"
        wait "$GAME_PID" 2>/dev/null
    else
        wait "$GAME_PID"
        check "the X server going away ends the game with status 1" [ $? -eq 1 ]
        check "and it says so" grep -q "razgadka: the connection to the display was lost" "$WORK/game.err"
    fi
    GAME_PID=""
done

if [ "$FAILED" -ne 0 ]; then
    echo "e2e: FAILED"
    exit 1
fi
echo "e2e: all passed"
