#!/bin/bash
# The Windows game as a player gets it: what the zip holds; the exe's
# imports, subsystem, icon and version, and nothing of the build machine in
# it. Then, unpacked into a folder with a Cyrillic name and run under wine in
# a real X server (Xvfb) by a user named Вася: the start-up failure without a
# display, the main screen's pixels, help.txt copied into %APPDATA%\razgadka,
# the speaker, a row played and scored, the game saved twice under one name
# (the second replacing the first, its lines ending in CR LF) and loaded
# back, q ending with status 1; the settings file the first start wrote,
# and a folder or a device in its place told as no file.
# Then, while HOLD (a program of the test's)
# holds a file open without sharing, as another program may: the records
# table is said to be unreadable, a win is told it could not be entered and
# the table is kept; a win scored while it is held and entered once it is
# let go keeps the old records; a saved game held so is no missing one.
# Portable: a razgadka.ini beside the unpacked exe is its settings, its
# records lie beside it, and nothing is written anywhere else. All of it on
# a Windows that speaks Russian. On one that speaks English, the game in
# English.
#   wine.sh path/to/razgadka-VERSION-win64.zip path/to/hold.exe
set -u

ZIP=$(realpath "${1:?usage: wine.sh path/to/razgadka-VERSION-win64.zip path/to/hold.exe}")
HOLD=$(realpath "${2:?usage: wine.sh path/to/razgadka-VERSION-win64.zip path/to/hold.exe}")
HERE=$(dirname "$(realpath "$0")")
# shellcheck source=tests/e2e/lib.sh
. "$HERE/lib.sh"
# shellcheck source=tests/e2e/winelib.sh
. "$HERE/winelib.sh"

# ---- the zip ----
FOLDER="$WORK/Игры/razgadka"
mkdir -p "$FOLDER" "$WORK/cwd"
check "the zip holds razgadka.exe, help.txt, help-en.txt, LICENSE.txt and README.txt" \
    "$PY" -c 'import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
sys.exit(sorted(z.namelist()) != ["LICENSE.txt", "README.txt", "help-en.txt", "help.txt", "razgadka.exe"])' "$ZIP"
"$PY" -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$ZIP" "$FOLDER" || exit 1
EXE="$FOLDER/razgadka.exe"
check "help.txt is the shipped one" cmp -s "$FOLDER/help.txt" "$SOURCE/assets/help.txt"
check "help-en.txt is the shipped one" cmp -s "$FOLDER/help-en.txt" "$SOURCE/assets/help-en.txt"
check "README.txt and LICENSE.txt have Windows line ends" \
    "$PY" -c 'import sys
for p in sys.argv[1:]:
    d = open(p, "rb").read()
    if d.count(b"\n") == 0 or d.count(b"\n") != d.count(b"\r\n"): sys.exit(1)' "$FOLDER/README.txt" "$FOLDER/LICENSE.txt"

# ---- the exe ----
OBJDUMP=x86_64-w64-mingw32-objdump
VERSION=$(basename "$ZIP" | sed -n 's/^razgadka-\(.*\)-win64\.zip$/\1/p')
check "the exe opens no console window (the Windows GUI subsystem)" \
    sh -c "$OBJDUMP -p '$EXE' | grep -q 'Subsystem.*(Windows GUI)'"
check "the exe's version resource names razgadka.exe and $VERSION" \
    sh -c "strings -el '$EXE' | grep -qx razgadka.exe && strings -el '$EXE' | grep -qx '$VERSION'"
check "the exe carries the icon at 16, 24, 32, 48, 64, 128 and 256 pixels" \
    "$PY" -c 'import struct, sys
d = open(sys.argv[1], "rb").read()
sig = b"\x89PNG\r\n\x1a\n"
sizes, i = set(), d.find(sig)
while i >= 0:
    sizes.add(struct.unpack(">I", d[i + 16:i + 20])[0])
    i = d.find(sig, i + 1)
sys.exit(not {16, 24, 32, 48, 64, 128, 256} <= sizes)' "$EXE"
check "no path of the build machine in the exe" \
    sh -c "! strings -a '$EXE' | grep -qF -e '$SOURCE' -e '$(dirname "$ZIP")'"

# ---- wine, in an X server of our own ----
wine_prefix
# Every DLL the exe needs is one that Windows has: no MinGW runtime, no SDL2.dll.
missing=""
for dll in $("$OBJDUMP" -p "$EXE" | sed -n 's/^\s*DLL Name: //p'); do
    [ -n "$(find "$WINEPREFIX/drive_c/windows/system32" -maxdepth 1 -iname "$dll" | head -n 1)" ] || missing="$missing $dll"
done
check "the exe imports only DLLs of Windows itself${missing:+ (not:$missing)}" [ -z "$missing" ]

cd "$WORK/cwd" || exit 1
GAME=(wine "$EXE")

echo "-- no display"
env -u DISPLAY timeout 60 wine "$EXE" </dev/null >"$WORK/out" 2>"$WORK/err"
status=$?
check "no display: exit status 1" [ "$status" -eq 1 ]
check "no display: 'Graphics error: <reason>', then 'Press any key to halt:'" \
    "$PY" -c 'import re, sys
sys.exit(not re.fullmatch(rb"Graphics error: .+\r?\nPress any key to halt:", open(sys.argv[1], "rb").read()))' "$WORK/out"
echo "-- the settings file that first start wrote, for Notepad"
"$PY" "$HERE/settingsfile.py" "$APPDATA_UNIX/razgadka/razgadka.ini" crlf || FAILED=1
echo "-- a folder, and the device NUL, where the settings file should be"
mkdir -p "$WORK/folder.ini"
for config in "$(windows_path "$WORK/folder.ini")" NUL; do
    env -u DISPLAY RAZGADKA_CONFIG="$config" timeout 60 wine "$EXE" </dev/null >"$WORK/out" 2>"$WORK/err"
    check "$config: 'razgadka: $config: not a file' on stderr" \
        sh -c 'tr -d "\r" <"$1" | grep -qxF "$2"' - "$WORK/err" "razgadka: $config: not a file"
done
check "the folder is left as it was, empty" [ -z "$(ls -A "$WORK/folder.ini")" ]
check "nothing is written in the working folder, beside NUL" [ -z "$(ls -A "$WORK/cwd")" ]

echo "-- the speaker: a ball of colour 1 sounds 262 Hz for 300 ms"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$(windows_path "$WORK/sound.raw")" start_game
check "at start the shipped help.txt is copied into %APPDATA%\\razgadka" \
    cmp -s "$SOURCE/assets/help.txt" "$APPDATA_UNIX/razgadka/help.txt"
check "nothing of the game's under HOME, which Windows does not use" [ -z "$(find "$WORK/home" -iname '*razgadka*')" ]
screen 0
keys Return 1 1  # a new game, the easy level, a ball of colour 1
"$PY" "$HERE/tones.py" "$WORK/sound.raw" 262 13230 10 || FAILED=1
last_key q
ends_with_1 "q in a game"

play_first_row
save_game game
check "the game is saved as game.txt in its working folder, nothing else there" [ "$(ls -A)" = game.txt ]
"$PY" "$HERE/savedgame.py" game.txt 1234 crlf || FAILED=1
cp game.txt "$WORK/first.txt"

echo "-- the same row again, then saved again under the same name"
keys 1 2 3 4 Return
board --row 0:1234 --row 1:1234 --row 2: --hint "Введите комбинацию" --counter 3 || FAILED=1
save_game game
check "the second save left no temporary file" [ "$(ls -A)" = game.txt ]
check "the second save replaced the first" sh -c '! cmp -s game.txt "$1"' - "$WORK/first.txt"
echo "-- saved as 'con': 'Ошибка записи!' until a key, nothing written"
keys Escape Return Return
keys c o n Return
keys space
board --menu 1:1 || FAILED=1
keys 8 8 Return 8 8 Return
board --row 1:1234 --row 2: --hint "Введите комбинацию" --counter 3 --menu-black || FAILED=1
check "the folder still holds only game.txt" [ "$(ls -A)" = game.txt ]
check "the saved game is the one after two rows" \
    "$PY" -c 'import sys; sys.path.insert(0, sys.argv[1]); import savedgame
sys.exit(savedgame.read(sys.argv[2])[0]["hod"] != 2)' "$HERE" game.txt
board --saved game.txt --hint "Введите комбинацию" --counter 3 --menu-black || FAILED=1
last_key q
ends_with_1 "q in the saved game"

echo "-- the game again in the same folder: 'Загрузить игру', 'con', Enter; a key; then 'game'"
start_game
screen 0
keys 2
screen 1
# CON is the console in any folder on Windows: not a saved game, and
# opening it must not hang the game.
keys Return
keys c o n Return
keys space
screen 1
keys Return
keys g a m e Return
board --saved game.txt --hint "Введите комбинацию" --counter 1 --menu-black || FAILED=1
last_key q
ends_with_1 "q in the loaded game"

# ---- files that another program holds ----
# hold_start FOLDER FILE: FILE in FOLDER held open without sharing until
# hold_stop.
hold_start() {
    rm -f "$WORK/hold.out" "$WORK/hold.done"
    (cd "$1" && exec wine "$HOLD" "$2" "$(windows_path "$WORK/hold.done")" >"$WORK/hold.out" 2>&1) &
    HOLD_PID=$!
    for _ in $(seq 500); do
        grep -q held "$WORK/hold.out" 2>/dev/null && break
        sleep 0.02
    done
    check "another program holds $2 open without sharing" grep -q held "$WORK/hold.out"
}
hold_stop() {
    touch "$WORK/hold.done"
    for _ in $(seq 500); do
        kill -0 "$HOLD_PID" 2>/dev/null || break
        sleep 0.02
    done
    if kill -0 "$HOLD_PID" 2>/dev/null; then
        fail "the other program lets the file go"
        kill "$HOLD_PID"
    fi
    wait "$HOLD_PID"
}
texts() { "$PY" "$HERE/texts.py" "$WID" "$FONT" "$@" || FAILED=1; }
message() { texts 291,166,449,199 "313,180,14,$1"; }
# win [let-go]: in the main menu on "Загрузить игру", the game win.txt loaded
# and won with its secret, 600 points; the score screen passed, the name
# Vasya typed (with let-go, once the held file is let go).
win() {
    keys Return w i n Return
    board --saved win.txt --hint "Введите комбинацию" --counter 1 --menu-black || FAILED=1
    keys 1 2 3 4 Return
    board --row 0:1234 --hint "Вы выиграли!!!" || FAILED=1
    keys space
    texts 291,166,449,199 "330,175,14,Вы набрали: " "305,185,14,600" "330,185,14, из 900 очков."
    keys space
    texts 291,166,449,199 "300,175,14,Введите ваше имя:"
    [ -z "${1:-}" ] || hold_stop
    keys V a s y a Return
}
# put_records FILE NAME:SCORE...: the records as the game writes them, 10 x
# (15 name bytes, the score low byte first).
put_records() {
    "$PY" -c 'import struct, sys
rows = [(n.encode(), int(x)) for n, x in (a.split(":") for a in sys.argv[2:])] + [(b"", 0)] * (12 - len(sys.argv))
open(sys.argv[1], "wb").write(b"".join(n.ljust(15, b"\0") + struct.pack("<h", x) for n, x in rows))' "$@"
}
RECORDS="$APPDATA_UNIX/razgadka/records.txt"
put_records "$RECORDS" Anna:600 Boris:500
cp "$RECORDS" "$WORK/records.before"
# A game just begun at difficulty 1, its secret 1 2 3 4, the sound off.
"$PY" -c 'import sys
v = [2] * 90 + [0] * 90 + [0] + [1, 2, 3, 4, 5, 6] + [0] * 6 + [0, 4, 0]
open(sys.argv[1], "wb").write(b"".join(b"%d\r\n" % x for x in v))' win.txt

echo "-- records.txt held by another program: 'Рекорды', then a win"
hold_start "$APPDATA_UNIX/razgadka" records.txt
start_game
screen 0
keys 2 2 2
screen 3
keys Return
texts 0,0,639,349 "320,175,9,Рекорды не читаются!"
keys space
screen 3
keys 8 8
screen 1
win
message "Ошибка записи!"
check "the records table held by another program is kept as it was" cmp -s "$RECORDS" "$WORK/records.before"
keys space
texts 0,0,639,349 "320,175,14,Рекорды не читаются!"
keys space
screen 1

echo "-- a win while it is held, let go during the name entry: the win goes in beside the old records"
win let-go
texts 136,23,314,319 "150,30,12,Anna" "150,60,12,Vasya" "150,90,12,Boris"
check "records.txt holds Anna 600, Vasya 600, Boris 500" "$PY" -c 'import struct, sys
d = open(sys.argv[1], "rb").read()
rows = [(d[i:i + 15].split(b"\0")[0], struct.unpack("<h", d[i + 15:i + 17])[0]) for i in range(0, 170, 17)]
sys.exit(len(d) != 170 or rows[:4] != [(b"Anna", 600), (b"Vasya", 600), (b"Boris", 500), (b"", 0)])' "$RECORDS"
check "nothing but the help, records.txt and razgadka.ini is left in %APPDATA%\\razgadka" \
    [ -z "$(ls -A "$APPDATA_UNIX/razgadka" | grep -vx -e help.txt -e help-en.txt -e records.txt -e razgadka.ini)" ]
keys space
screen 1

echo "-- game.txt held by another program: 'Загрузить игру', 'game'"
hold_start "$WORK/cwd" game.txt
keys Return g a m e Return
message "Ошибка чтения!"
keys space
screen 1
hold_stop
keys 2 2 2 2
screen 5
last_key Return
ends_with_1 "'Выход'"

# ---- portable ----
echo "-- portable: the zip unpacked with a razgadka.ini beside the exe, started in its folder"
PORTABLE="$WORK/Флешка/razgadka"
mkdir -p "$PORTABLE"
"$PY" -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$ZIP" "$PORTABLE" || exit 1
printf 'numbers = yes\r\npicture = square\r\nscale = 1\r\n' >"$PORTABLE/razgadka.ini"
put_records "$PORTABLE/records.txt" Portable:700
listing "$PORTABLE" >"$WORK/portable.before"
listing "$APPDATA_UNIX/razgadka" >"$WORK/appdata.before"
cd "$PORTABLE" || exit 1
GAME=(wine "$PORTABLE/razgadka.exe")
GAME_ARGS="" PIXELS="" start_game
screen 0
echo "-- 'Рекорды': the records beside the exe; then a game, its balls numbered"
keys 2 2 2 Return
texts 136,23,314,319 "150,30,12,Portable"
keys space 8 8 8 Return 1 3
board --row 0:3 --numbers --hint "Введите комбинацию" --menu-black || FAILED=1
last_key q
ends_with_1 "q in the portable game"
check "the portable folder is as it was: nothing written beside the exe" unchanged "$PORTABLE" "$WORK/portable.before"
check "%APPDATA%\\razgadka is as it was" unchanged "$APPDATA_UNIX/razgadka" "$WORK/appdata.before"
check "nothing of the game's under HOME (the XDG folders)" [ -z "$(find "$WORK/home" -iname '*razgadka*')" ]
cd "$WORK/cwd" || exit 1
GAME=(wine "$EXE")

echo "-- on a Windows that speaks English: the game in English"
LC_MESSAGES=C.UTF-8 start_game
check "at start the shipped help-en.txt is copied into %APPDATA%\\razgadka" \
    cmp -s "$SOURCE/assets/help-en.txt" "$APPDATA_UNIX/razgadka/help-en.txt"
"$PY" "$HERE/menuwords.py" "$WID" "$FONT" 0 "New game" "Load game" "Delete game" "High scores" "Help" "Exit" || FAILED=1
keys Return 1
board --row 0: --hint "Enter your guess" --menu-black || FAILED=1
last_key q
ends_with_1 "q in an English game"
echo "-- and with --lang ru: in Russian"
GAME_ARGS="--scale 1 --lang ru" LC_MESSAGES=C.UTF-8 start_game
"$PY" "$HERE/menuwords.py" "$WID" "$FONT" 0 "Новая игра" "Загрузить игру" "Удалить игру" "Рекорды" "Справка" "Выход" \
    || FAILED=1
keys 8
last_key Return
ends_with_1 "Enter on 'Выход' with --lang ru"

if [ "$FAILED" -ne 0 ]; then
    echo "wine e2e: FAILED"
    exit 1
fi
echo "wine e2e: all passed"
