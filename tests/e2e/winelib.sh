# shellcheck shell=bash
# What the wine tests share, sourced after lib.sh with HERE set: a scratch
# folder (WORK), a wine prefix in it for a user named Вася, on a Windows
# that speaks Russian, its X server, and the cleanup at the end.
SOURCE=$(realpath "$HERE/../..")
WORK=$(mktemp -d)
FONT=$SOURCE/assets/font/alt-8x8.psf.gz
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# wineserver's socket folder (wine-XXXXXX) goes with the rest.
export TMPDIR="$WORK/tmp"
mkdir -p "$TMPDIR" "$WORK/home"
export USER=Вася LOGNAME=Вася HOME="$WORK/home" SDL_AUDIODRIVER=dummy LANG=C.UTF-8
# Wine hands the environment on to the game.
unset RAZGADKA_DRIVE_A RAZGADKA_CONFIG XDG_DATA_HOME XDG_CONFIG_HOME LC_ALL LANGUAGE
# Wine takes Windows' display language from the locale of messages: a
# Russian one, made here, for a Russian Windows (the characters stay C.UTF-8's).
mkdir -p "$WORK/locale"
if localedef -i ru_RU -f UTF-8 "$WORK/locale/ru_RU.UTF-8" >"$WORK/localedef.log" 2>&1; then
    export LOCPATH="$WORK/locale" LC_MESSAGES=ru_RU.UTF-8
else
    fail "a Russian locale for wine (localedef, from the locales package)"
    cat "$WORK/localedef.log"
fi

cleanup() {
    stop_all
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

USER_PROFILE="$WINEPREFIX/drive_c/users/Вася"
APPDATA_UNIX="$USER_PROFILE/AppData/Roaming"

# The Windows name of a file of ours: a prefix's drive Z: is the root.
# (winepath can print wine's complaint in place of the name while another
# program of the prefix starts, and the holder then waited for ever.)
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# The X server, and the prefix made afresh in it.
wine_prefix() {
    start_xserver || exit 1
    echo "-- a fresh wine prefix for the user Вася"
    timeout 120 wineboot -i >"$WORK/wineboot.log" 2>&1
    check "the wine prefix is made, with the user's AppData" [ -d "$APPDATA_UNIX" ]
}

# A folder's files with their sizes and times; unchanged FOLDER LISTING:
# true while the folder's are the listing's.
listing() { (cd "$1" && find . -printf '%p %s %T@\n' | sort); }
unchanged() { [ "$(listing "$1")" = "$(cat "$2")" ]; }
