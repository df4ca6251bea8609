#!/bin/bash
# The Windows installer as a player runs it, under wine in a real X server
# (Xvfb), on a Windows that speaks Russian: installed silently (/S) into
# Program Files, the zip's files there and the uninstaller, nothing else;
# the two Start-menu shortcuts and the entry in the list of programs to
# remove; the game started from its installed place (its first start
# writing the settings into %APPDATA%\razgadka), then from each shortcut in
# the player's own folder, the second with the colour numbers; uninstalled
# silently: the program, its shortcuts and its entry gone, the player's
# %APPDATA%\razgadka as it was.
#   installer.sh path/to/razgadka-VERSION-setup.exe path/to/razgadka-VERSION-win64.zip
set -u

usage="usage: installer.sh path/to/razgadka-VERSION-setup.exe path/to/razgadka-VERSION-win64.zip"
SETUP=$(realpath "${1:?$usage}")
ZIP=$(realpath "${2:?$usage}")
HERE=$(dirname "$(realpath "$0")")
# shellcheck source=tests/e2e/lib.sh
. "$HERE/lib.sh"
# shellcheck source=tests/e2e/winelib.sh
. "$HERE/winelib.sh"

VERSION=$(basename "$SETUP" | sed -n 's/^razgadka-\(.*\)-setup\.exe$/\1/p')
echo "-- $(basename "$SETUP"): $(stat -c %s "$SETUP") bytes"
check "the installer is a 64-bit Windows program, as the game is" \
    sh -c "LC_ALL=C x86_64-w64-mingw32-objdump -f '$SETUP' | grep -q 'file format pei-x86-64'"
wine_prefix
mkdir -p "$WORK/cwd"
cd "$WORK/cwd" || exit 1

PROGRAM="$WINEPREFIX/drive_c/Program Files/razgadka"
MENU="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/razgadka"
MENU_WINDOWS='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\razgadka'
ENTRY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\razgadka'
# entry NAME: the value of that name in the entry to remove the program by.
entry() { wine reg query "$ENTRY" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z]* *//p"; }

echo "-- setup.exe /S"
timeout 120 wine "$SETUP" /S
check "the silent install ends with status 0" [ $? -eq 0 ]
check "Program Files\\razgadka holds the zip's five files and uninstall.exe, nothing else" \
    [ "$(ls "$PROGRAM" | tr '\n' ' ')" = "LICENSE.txt README.txt help-en.txt help.txt razgadka.exe uninstall.exe " ]
check "each of them as the zip has it (and no razgadka.ini, which would make it portable)" "$PY" -c 'import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
sys.exit(any(z.read(n) != open(sys.argv[2] + "/" + n, "rb").read() for n in z.namelist()))' "$ZIP" "$PROGRAM"
check "the Start menu's razgadka folder holds the two shortcuts, named in Russian" \
    [ "$(ls "$MENU" | tr '\n' '|')" = "Разгадка с номерами цветов.lnk|Разгадка.lnk|" ]
for lnk in "Разгадка" "Разгадка с номерами цветов"; do
    args=""
    [ "$lnk" = "Разгадка" ] || args="--numbers"
    check "'$lnk' starts C:\\Program Files\\razgadka\\razgadka.exe ${args:-without arguments} in %USERPROFILE%" \
        [ "$("$PY" "$HERE/shortcut.py" "$MENU/$lnk.lnk")" = "C:\\Program Files\\razgadka\\razgadka.exe|$args|%USERPROFILE%" ]
done
check "the entry to remove it: razgadka $VERSION" [ "$(entry DisplayName) $(entry DisplayVersion)" = "razgadka $VERSION" ]
check "its uninstaller, and /S to run it silently" \
    [ "$(entry UninstallString)|$(entry QuietUninstallString)" = \
        "\"C:\\Program Files\\razgadka\\uninstall.exe\"|\"C:\\Program Files\\razgadka\\uninstall.exe\" /S" ]
check "its place and its size" \
    [ "$(entry InstallLocation)" = "C:\\Program Files\\razgadka" -a "$(($(entry EstimatedSize)))" -gt 1000 ]

echo "-- the game from its installed place: the main screen; its first start writes the settings"
GAME=(wine "$PROGRAM/razgadka.exe")
start_game
screen 0
check "the help is copied from Program Files into %APPDATA%\\razgadka" \
    cmp -s "$SOURCE/assets/help.txt" "$APPDATA_UNIX/razgadka/help.txt"
"$PY" "$HERE/settingsfile.py" "$APPDATA_UNIX/razgadka/razgadka.ini" crlf || FAILED=1
keys 8
last_key Return
ends_with_1 "Enter on 'Выход'"

# A shortcut gives no options: the player's settings show the window at
# scale 1 in square pixels, as the checks read it.
printf 'picture = square\r\nscale = 1\r\n' >>"$APPDATA_UNIX/razgadka/razgadka.ini"
# The game started from Program Files in this prefix, found by its command
# line and its environment.
installed_game() {
    local p
    for p in $(pgrep -f '^C:\\Program Files\\razgadka\\razgadka\.exe'); do
        tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$p" && return
    done
}
# shortcut NAME: the game started from that shortcut, as the Start menu
# starts it. Wine's start returns once it is started.
shortcut() {
    wine start "$MENU_WINDOWS\\$1.lnk" >"$WORK/game.out" 2>"$WORK/game.err"
    GAME_PID=""
    for _ in $(seq 500); do
        GAME_PID=$(installed_game)
        [ -n "$GAME_PID" ] && break
        sleep 0.02
    done
    await_window
    check "the game runs in the player's folder, where its saved games go" \
        [ "$(readlink "/proc/$GAME_PID/cwd")" = "$USER_PROFILE" ]
}
echo "-- the shortcut 'Разгадка'"
shortcut "Разгадка"
screen 0
keys Return 1 3
board --row 0:3 --hint "Введите комбинацию" --menu-black || FAILED=1
last_key q
check "q ends the game" game_ends
echo "-- the shortcut 'Разгадка с номерами цветов'"
shortcut "Разгадка с номерами цветов"
keys Return 1 3
board --row 0:3 --numbers --hint "Введите комбинацию" --menu-black || FAILED=1
last_key q
check "q ends the game" game_ends

echo "-- uninstall.exe /S"
listing "$APPDATA_UNIX/razgadka" >"$WORK/appdata.before"
timeout 120 wine "$PROGRAM/uninstall.exe" /S
check "the silent uninstall ends with status 0" [ $? -eq 0 ]
# It goes on from a copy of itself in %TEMP%, which removes the folder:
# done once wine has nothing left running.
timeout 60 wineserver -w
check "Program Files\\razgadka is gone" [ ! -e "$PROGRAM" ]
check "the shortcuts are gone, their folder too" [ ! -e "$MENU" ]
check "the entry to remove it is gone" sh -c "! wine reg query '$ENTRY' >/dev/null 2>&1"
check "%APPDATA%\\razgadka is as it was: $(ls "$APPDATA_UNIX/razgadka" | tr '\n' ' ')" \
    unchanged "$APPDATA_UNIX/razgadka" "$WORK/appdata.before"
echo "-- left of the game in the prefix:"
find "$WINEPREFIX/drive_c" -ipath '*razgadka*' | sed "s|^$WINEPREFIX/drive_c/|   C:/|"

if [ "$FAILED" -ne 0 ]; then
    echo "wine installer e2e: FAILED"
    exit 1
fi
echo "wine installer e2e: all passed"
