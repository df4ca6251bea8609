#!/bin/bash
# scripts/play.sh, which `make run` starts the game with: leaving the game
# (status 1, as ever) is done, a failure with the game's message is not. The
# real game without a display, then stand-ins for the other ways out.
#   play.sh SOURCE_DIR path/to/razgadka
set -uo pipefail
SRC=$(realpath "${1:?usage: play.sh SOURCE_DIR path/to/razgadka}")
GAME=$(realpath "${2:?usage: play.sh SOURCE_DIR path/to/razgadka}")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/razgadka-play-test.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
# shellcheck source=tests/verdict.sh
. "$SRC/tests/verdict.sh"

try() {  # try NAME STATUS SAID GAME...: SAID is a line play.sh must print, or ""
    local name=$1 status=$2 said=$3
    shift 3
    # No display, and no Wayland socket where SDL would look for one.
    # Nor the player's own settings, nor a file written in their place.
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$WORK" \
        XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" \
        "$SRC/scripts/play.sh" "$WORK" "$@" </dev/null 2>&1)
    local got=$? ok=1
    [ "$got" -eq "$status" ] || { echo "  status $got, not $status"; ok=0; }
    if [ -n "$said" ]; then
        grep -qxF -- "$said" <<<"$out" || { echo "  no '$said'"; ok=0; }
    else
        ! grep -q '^play: ' <<<"$out" || { echo "  a line of its own"; ok=0; }
    fi
    verdict "$name" "$ok" "$out"
}

FAILURE="play: the game failed (its message above)"
# The game's own words for the display lost, as it prints them.
LOST="razgadka: $(sed -n 's/^ *{Text::display_lost, "\([^"]*\)".*/\1/p' "$SRC/platform/texts.cpp")"
[ "$LOST" != "razgadka: " ] || { echo "FAIL: no display_lost text in platform/texts.cpp"; exit 1; }
try no_display 1 "$FAILURE" "$GAME"
printf 'numbrs = yes\n' >"$WORK/typo.ini"
RAZGADKA_CONFIG="$WORK/typo.ini" try no_display_and_a_settings_typo 1 "$FAILURE" "$GAME"
try left_by_its_menu 0 "" sh -c 'echo "a line of its own"; exit 1'
try display_lost 1 "$FAILURE" sh -c "echo '$LOST' >&2; exit 1"
# What the game says on its way and plays on after: a typo in the settings
# file, a scale too large for the screen; then its menu's Выход.
try left_after_a_settings_warning 0 "" sh -c \
    "echo \"razgadka: $WORK/typo.ini:1: unknown key 'numbrs'\" >&2; exit 1"
try left_after_a_smaller_scale 0 "" sh -c \
    "echo 'razgadka: scale 2 does not fit the screen'\''s usable 1366x705: the window opens at scale 1' >&2; exit 1"
try help 0 "" "$GAME" --help
try crashed 139 "" sh -c 'kill -SEGV $$'

[ "$FAILED" -eq 0 ] && echo PASS
exit "$FAILED"
