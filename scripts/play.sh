#!/bin/bash
# The game for `make run`, started in FOLDER, its lines shown as they come.
# The game ends with status 1 every way, as the DOS game did; a failure is
# told by the line it printed, "Graphics error: ..." when graphics cannot
# start or LOST on stderr when the display is lost, and gives status 1
# here, where leaving by the game's menu gives 0. Its other lines on stderr
# ("razgadka: FILE:LINE: ..." of the settings file, a smaller scale) are
# said on the way, and the game plays on.
#   play.sh FOLDER GAME [ARGUMENTS...]
set -u

cd "${1:?usage: play.sh FOLDER GAME [ARGUMENTS...]}" || exit 1
shift
# The game's words (platform/texts.cpp; tests/make/play.sh holds them to it).
LOST="razgadka: the connection to the display was lost"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/razgadka-play.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

# The terminal stays the game's input, for the key its failure waits for.
"$@" 2> >(tee "$WORK/err" >&2) | tee "$WORK/out"
status=${PIPESTATUS[0]}
wait  # for the copy of stderr
if [ "$status" -eq 1 ]; then
    if grep -q '^Graphics error: ' "$WORK/out" || grep -qxF "$LOST" "$WORK/err"; then
        [ -z "$(tail -c 1 "$WORK/out")" ] || echo
        echo "play: the game failed (its message above)" >&2
        exit 1
    fi
    exit 0
fi
exit "$status"
