#!/bin/bash
# The Windows game's start-up under wine beside the Linux game's, in one X
# server (Xvfb) and one run: launch to the first frame on screen at --scale 2,
# taken in turns, the median of RUNS each. Wine twice: with its server still
# running (a second start) and with it stopped first (the first start of a
# session).
#   bench/measure_wine.sh [BUILD_DIR] [WINDOWS_BUILD_DIR] [RUNS]
set -u

BIN=$(realpath "${1:-build}")/razgadka
EXE=$(ls "$(realpath "${2:-build-windows}")"/razgadka-*-win64/razgadka.exe 2>/dev/null | head -n 1)
RUNS=${3:-7}
[ -x "$BIN" ] && [ -f "$EXE" ] || { echo "build first: make build windows" >&2; exit 1; }

WORK=$(mktemp -d)
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$(realpath "$0")")/../tests/e2e/lib.sh"
export WINEPREFIX="$WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    stop_all
    [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$WORK/home" "$WORK/drive_a"
export HOME="$WORK/home" RAZGADKA_DRIVE_A="$WORK/drive_a" SDL_AUDIODRIVER=dummy
cd "$WORK" || exit 1
start_xserver >/dev/null || { echo "no X server could be started" >&2; exit 1; }
wineboot -i >/dev/null 2>&1

# Microseconds from launch to the first frame, as the game itself reports it.
first_frame() {  # first_frame COMMAND...
    local start shown
    start=$(date +%s%N)
    RAZGADKA_TRACE_FIRST_FRAME=1 "$@" --scale 2 2>"$WORK/err" &
    GAME_PID=$!
    for _ in $(seq 1000); do
        grep -q "first frame at" "$WORK/err" && break
        sleep 0.01
    done
    shown=$(sed -n 's/.*first frame at \([0-9]*\) ns.*/\1/p' "$WORK/err")
    kill "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
    GAME_PID=""
    [ -n "$shown" ] && echo $(((shown - start) / 1000))
}
median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%.0f ms (median of %d; %.0f to %.0f)", v[int((NR + 1) / 2)] / 1000, NR, v[1] / 1000, v[NR] / 1000; else print "not seen" }'
}

: >"$WORK/linux" && : >"$WORK/warm" && : >"$WORK/cold"
for _ in $(seq "$RUNS"); do
    first_frame "$BIN" >>"$WORK/linux"
    wineserver -k 2>/dev/null
    wineserver -w
    first_frame wine "$EXE" >>"$WORK/cold"
    wineserver -k 2>/dev/null
    wineserver -w
    wineserver -p
    wine cmd /c exit >/dev/null 2>&1  # the server and wine's own services up
    first_frame wine "$EXE" >>"$WORK/warm"
done
echo "Launch to the first frame on screen, under Xvfb, --scale 2:"
echo "  Linux binary:                        $(median <"$WORK/linux")"
echo "  Windows exe under wine, server up:   $(median <"$WORK/warm")"
echo "  Windows exe under wine, from cold:   $(median <"$WORK/cold")"
