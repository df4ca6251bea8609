#!/bin/bash
# The real game in a real X server (Xvfb): the command line, the start-up
# failure without a display, the main screen's pixels, the menu keys and the
# way out; the speaker; a game played, saved, loaded; the help page.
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

cleanup() {
    stop_all
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$WORK/home" "$WORK/drive_a" "$WORK/cwd"
export HOME="$WORK/home" RAZGADKA_DRIVE_A="$WORK/drive_a" SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8
cd "$WORK/cwd" || exit 1

# ---- the command line ----
"$BIN" --help >"$WORK/out" 2>&1
check "--help exits 0 and prints the usage" [ $? -eq 0 ] 
check "--help names --scale and --fullscreen" grep -q -- "--scale.*--fullscreen" "$WORK/out"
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

# ---- no display ----
env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$BIN" </dev/null >"$WORK/out" 2>"$WORK/err"
status=$?
check "no display: exit status 1" [ "$status" -eq 1 ]
check "no display: 'Graphics error: <reason>' on a line of its own" \
    grep -qx "Graphics error: ..*" "$WORK/out"
check "no display: ends with 'Press any key to halt:'" \
    "$PY" -c 'import sys; sys.exit(not open(sys.argv[1], "rb").read().endswith(b"\nPress any key to halt:"))' "$WORK/out"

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

if [ "$FAILED" -ne 0 ]; then
    echo "e2e: FAILED"
    exit 1
fi
echo "e2e: all passed"
