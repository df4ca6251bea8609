#!/bin/bash
# The page built unoptimised (Debug) in BUILD_WEB_DIR/debug, with the same
# native tools, then played through every wait (debug.js): nothing is
# inlined there, so an indirect call left below a wait traps, where the
# optimised page may only hide it (see cmake/web.cmake).
#   debug.sh BUILD_WEB_DIR SOURCE_DIR HOST_BUILD_DIR WERROR
set -eu

BUILD=$(realpath "$1")
SOURCE=$(realpath "$2")
HOST=$(realpath "$3")
WERROR=${4:-OFF}
HERE=$(dirname "$(realpath "$0")")
DEBUG="$BUILD/debug"
CMAKE=${CMAKE_COMMAND:-cmake}
LOG="$DEBUG.log"
# Debian's emscripten finds its own node modules only so.
export NODE_PATH=/usr/share/nodejs
if ! { emcmake "$CMAKE" -S "$SOURCE" -B "$DEBUG" -DCMAKE_BUILD_TYPE=Debug -DRAZGADKA_HOST_BUILD="$HOST" \
         -DRAZGADKA_WERROR="$WERROR" && "$CMAKE" --build "$DEBUG" -j4 --target site; } >"$LOG" 2>&1; then
    cat "$LOG"
    echo "FAIL: the unoptimised page builds"
    echo "0 passed, 1 failed"
    exit 1
fi
exec "$HERE/run.sh" "$BUILD" debug.js "$DEBUG/site" "$BUILD/generated/font_cp866.inc"
