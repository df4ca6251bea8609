# What the end-to-end tests share: results, an X server of their own, the
# game's window, its keys and a game played in it. Sourced after setting
#   HERE   this folder
#   WORK   a scratch folder, removed by the caller
#   GAME   an array, the command that starts the game ("$BIN" or wine "$EXE")
#   FONT   the game's font (the generated table or the PSF file), for board.py
PY=/usr/bin/python3
[ -x "$PY" ] || PY=python3
# The readers import one another: no __pycache__ is left in the source tree.
export PYTHONDONTWRITEBYTECODE=1
FAILED=0
XVFB_PID=""
GAME_PID=""
WM_PID=""

pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; FAILED=1; }
check() {  # check NAME COMMAND...
    local name=$1
    shift
    if "$@"; then pass "$name"; else fail "$name"; fi
}

# Ends the game, the window manager and the X server, if they run.
stop_all() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && wait "$XVFB_PID" 2>/dev/null
    GAME_PID="" WM_PID="" XVFB_PID=""
}

# Ends the game, if it runs, and waits until it is gone.
stop_game() {
    if [ -n "$GAME_PID" ]; then
        kill "$GAME_PID"
        wait "$GAME_PID" 2>/dev/null
    fi
    GAME_PID=""
}

# An X server on a free display (sets DISPLAY and XVFB_PID), with the
# keyboard layouts the game's texts need and no autorepeat; its screen is
# XVFB_SCREEN, 1600x1000x24 unless set.
start_xserver() {
    command -v Xvfb >/dev/null || { fail "Xvfb is not installed"; return 1; }
    local n
    for n in $(seq $((100 + RANDOM % 100)) 400); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 "${XVFB_SCREEN:-1600x1000x24}" -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
        XVFB_PID=$!
        for _ in $(seq 100); do
            xdpyinfo -display ":$n" >/dev/null 2>&1 && break
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.05
        done
        if xdpyinfo -display ":$n" >/dev/null 2>&1; then
            export DISPLAY=":$n"
            setxkbmap -layout us,ru
            xset r off
            return 0
        fi
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=""
    done
    fail "no X server could be started"
    return 1
}

# openbox on the X server (sets WM_PID), once it has taken charge.
start_window_manager() {
    openbox >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 250); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        kill -0 "$WM_PID" 2>/dev/null || break
        sleep 0.02
    done
}
stop_window_manager() {
    [ -n "$WM_PID" ] && kill "$WM_PID" && wait "$WM_PID" 2>/dev/null
    WM_PID=""
}

# Sets GAME_PID and WID; GAME_ARGS, when set, replace --scale 1. The pages
# are read pixel for pixel, so the game shows them in square pixels; PIXELS
# set to "" shows the default 4:3 picture instead. The game's output goes
# to $WORK/game.out and game.err.
start_game() {
    # shellcheck disable=SC2086
    "${GAME[@]}" ${GAME_ARGS---scale 1} ${PIXELS---square-pixels} >"$WORK/game.out" 2>"$WORK/game.err" &
    GAME_PID=$!
    await_window
}

# Sets WID once the game GAME_PID shows its window; fails and ends the
# test when it ends first or none comes within 20 s.
await_window() {
    WID=""
    for _ in $(seq 1000); do
        WID=$(xdotool search --name '^razgadka' 2>/dev/null | head -n 1)
        [ -n "$WID" ] && break
        kill -0 "$GAME_PID" 2>/dev/null || break
        sleep 0.02
    done
    if [ -z "$WID" ]; then
        fail "a window titled 'razgadka' appears"
        cat "$WORK/game.out" "$WORK/game.err"
        exit 1
    fi
    pass "a window titled 'razgadka' appears"
    # Without a window manager wine's window may not get the focus of itself.
    timeout 5 xdotool windowfocus --sync "$WID" 2>/dev/null
}

# A home, a drive-A folder and a working folder of the test's own in WORK,
# the sound silent and the locale UTF-8; the working folder the current one.
# The settings file goes to $HOME/.config/razgadka, never the developer's.
enter_scratch() {
    mkdir -p "$WORK/home" "$WORK/drive_a" "$WORK/cwd"
    export HOME="$WORK/home" RAZGADKA_DRIVE_A="$WORK/drive_a" SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8
    unset XDG_CONFIG_HOME RAZGADKA_CONFIG
    cd "$WORK/cwd" || exit 1
}

# The window's size once it is W x H, or as it is after 2 s.
geometry_once() {  # geometry_once W H
    local g=""
    for _ in $(seq 100); do
        g=$(xdotool getwindowgeometry --shell "$WID" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' ')
        [ "$g" = "WIDTH=$1 HEIGHT=$2 " ] && break
        sleep 0.02
    done
    echo "$g"
}

game_ends() {  # game_ends [SECONDS]: true once the game has ended, false if it runs on (10 s)
    for _ in $(seq $((${1:-10} * 50))); do
        kill -0 "$GAME_PID" 2>/dev/null || return 0
        sleep 0.02
    done
    ! kill -0 "$GAME_PID" 2>/dev/null
}

# A figure of the game's memory from /proc, in kB: game_kb VmRSS, VmHWM.
game_kb() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$GAME_PID/status"; }
# The CPU time, user and system, in clock ticks, that process PID has used.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

ends_with_1() {  # ends_with_1 WHAT: the game ends, with status 1, within 10 s
    if ! game_ends; then
        fail "$1 ends the game"
        stop_game
    else
        wait "$GAME_PID"
        check "$1 ends the game with status 1" [ $? -eq 1 ]
        GAME_PID=""
    fi
}

# A new game at the easy level in the 4:3 window: its balls as tall as
# wide, and a click on the top edge of palette ball 3, as the window shows
# it, puts it; then q ends the game.
click_a_ball() {  # click_a_ball WHERE: "in the resized window"
    keys Return 1
    "$PY" "$HERE/aspect.py" "$WID" board || FAILED=1
    local edge
    edge=$("$PY" "$HERE/aspect.py" "$WID" edge 3)
    if [ -n "$edge" ]; then
        # shellcheck disable=SC2086
        xdotool mousemove --window "$WID" $edge click 1
        "$PY" "$HERE/aspect.py" "$WID" ball 194 320 3 || FAILED=1
    else
        fail "palette ball 3 is found in the window $1"
    fi
    xdotool mousemove 0 0
    last_key q
    ends_with_1 "q $1"
}

screen() {  # screen SELECTED: the main screen with that item selected
    "$PY" "$HERE/mainscreen.py" "$WID" "$1" 5 || FAILED=1
}
board() { "$PY" "$HERE/board.py" "$WID" "$FONT" "$@"; }
keys() { xdotool key --window "$WID" "$@"; }
# The key that ends the game: xdotool presses it through XTEST while the
# window has the focus, then fails to release it into the window that is
# gone; the X server would keep it down and, with autorepeat off, drop the
# next game's press of it.
last_key() {
    xdotool key --window "$WID" "$1" 2>/dev/null
    xdotool keyup "$1"
}

first_row() {  # a new game at difficulty 1, the row 1 2 3 4 scored; 3: it won
    start_game
    screen 0
    keys Return 1
    board --row 0: --hint "Введите комбинацию" --counter 1 --menu-black || FAILED=1
    # Alt or Ctrl with a letter or digit is a key without a character: Alt+Q
    # does not end the game and Alt+1 puts no ball (the row checked next
    # would show it).
    keys alt+q alt+1 ctrl+q
    # Esc after the third ball: once the menu is up, that ball has been
    # handled whole, so the hint seen then is the one it left.
    keys 1 2 3 Escape
    board --row 0:123 --hint "Введите комбинацию" --menu 0:1 || FAILED=1
    keys 8 8 Return  # "Вернуться"
    keys 4
    board --row 0:1234 --hint "Нажмите Enter..." || FAILED=1
    keys Return
    board --row 0:1234 --row 1: --hint "Введите комбинацию" --counter 2 --won-hint "Вы выиграли!!!"
}

# A game started and its first row, 1 2 3 4, scored; a fresh game while the
# secret happens to be that row.
play_first_row() {
    local status
    echo "-- a new game at difficulty 1: 1 2 3 4, Enter"
    for _ in 1 2 3; do
        first_row
        status=$?
        [ "$status" -ne 3 ] && break
        # The secret is never on the screen before the row is scored.
        echo "NOTE: the secret was 1 2 3 4 (one game in 4096): a fresh game"
        stop_game
    done
    [ "$status" -eq 0 ] || FAILED=1
}

# Saves the game under NAME from the board and returns to it: Esc, "Игра",
# "Сохранить", the name, Enter; "Вернуться" on both levels. NAME.txt lands in
# the game's working folder, which is the current one.
save_game() {  # save_game NAME
    local before
    before=$(cksum 2>/dev/null <"$1.txt")
    echo "-- Esc, 'Игра', 'Сохранить', '$1', Enter; 'Вернуться' on both levels"
    # The keyboard buffer holds 15 keys, as the PC's did, and the menu's
    # sounds take their time: the keys go in two batches, the second once
    # the file is written.
    keys Escape Return Return
    # shellcheck disable=SC2046
    keys $(echo "$1" | grep -o .)
    keys Return
    for _ in $(seq 250); do
        [ -e "$1.txt" ] && [ "$(cksum <"$1.txt")" != "$before" ] && break
        sleep 0.02
    done
    keys 8 8 Return 8 8 Return
}
