#!/bin/bash
# A flood of pointer motion over the main menu in a real X server (Xvfb):
# FLOODERS programs move the pointer over the window as fast as XTest lets
# them, ROUNDS times for SECONDS each. Reports the game's resident memory
# before, after each round and at its peak, its CPU during the floods, and
# how long the menu took to show a key pressed halfway through each round.
# With CPU set, the game and the flooders share that one core, so the flood
# outruns the game however fast the machine.
#   [CPU=N] bench/motion_flood.sh [BUILD_DIR] [SECONDS] [ROUNDS] [FLOODERS]
set -u

BUILD=$(realpath "${1:-build}")
SECONDS_EACH=${2:-5}
ROUNDS=${3:-3}
FLOODERS=${4:-2}
BIN="$BUILD/razgadka"
[ -x "$BIN" ] || { echo "no $BIN: build first" >&2; exit 1; }
HERE=$(dirname "$(realpath "$0")")

WORK=$(mktemp -d)
GAME=("$BIN")
PIN=()
[ -n "${CPU:-}" ] && PIN=(taskset -c "$CPU") && GAME=("${PIN[@]}" "$BIN")
# shellcheck source=tests/e2e/lib.sh
. "$HERE/../tests/e2e/lib.sh"
FLOOD_PIDS=()
cleanup() {
    for f in "${FLOOD_PIDS[@]}"; do kill "$f" 2>/dev/null; done
    stop_all
    rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$WORK/home" "$WORK/drive_a"
export HOME="$WORK/home" RAZGADKA_DRIVE_A="$WORK/drive_a" SDL_AUDIODRIVER=dummy
unset XDG_CONFIG_HOME RAZGADKA_CONFIG
cd "$WORK" || exit 1
start_xserver >/dev/null || { echo "no X server could be started" >&2; exit 1; }
start_game >/dev/null
"$PY" "$HERE/../tests/e2e/mainscreen.py" "$WID" 0 10 >/dev/null || { echo "the main screen never showed" >&2; exit 1; }

ms() { echo $(($(date +%s%N) / 1000000)); }
# Over the sphere, where the pointer selects nothing: the key alone moves the selection.
eval "$(xdotool getwindowgeometry --shell "$WID")"
FX=$((X + 120)) FY=$((Y + 150))

echo "razgadka${CPU:+ on core $CPU with the flooders}: $FLOODERS flooders, $ROUNDS rounds of $SECONDS_EACH s"
echo "resident before: $(game_kb VmRSS) kB"
selected=0
busy=0
for round in $(seq "$ROUNDS"); do
    FLOOD_PIDS=()
    t0=$(cpu_ticks "$GAME_PID")
    for f in $(seq "$FLOODERS"); do
        "${PIN[@]}" "$PY" "$HERE/../tests/e2e/flood.py" "$SECONDS_EACH" "$FX" "$FY" >"$WORK/flood.$f" &
        FLOOD_PIDS+=($!)
    done
    sleep "$(awk -v s="$SECONDS_EACH" 'BEGIN { print s / 2 }')"
    selected=$((1 - selected))
    k0=$(ms)
    xdotool key --window "$WID" "$([ $selected -eq 1 ] && echo 2 || echo 8)"
    if "$PY" "$HERE/../tests/e2e/mainscreen.py" "$WID" "$selected" 60 >/dev/null; then
        answer="$(($(ms) - k0)) ms"
    else
        answer="not within 60 s"
    fi
    for f in "${FLOOD_PIDS[@]}"; do wait "$f"; done
    FLOOD_PIDS=()
    busy=$((busy + $(cpu_ticks "$GAME_PID") - t0))
    sent=$(awk '{ n += $1; r += $2 } END { printf "%d motions, %d a second", n, r }' "$WORK"/flood.*)
    echo "round $round: $sent; the key shown after $answer; resident $(game_kb VmRSS) kB"
done
sleep 2
echo "resident 2 s after: $(game_kb VmRSS) kB, peak $(game_kb VmHWM) kB"
echo "CPU while flooded: $(awk -v t="$busy" -v hz="$(getconf CLK_TCK)" -v s=$((ROUNDS * SECONDS_EACH)) \
    'BEGIN { printf "%.0f %%", 100 * t / hz / s }') of one core"
