#!/bin/bash
# Figures of the running game in a real X server (Xvfb) at --scale 2 in square
# pixels: time to the first frame, CPU of the main menu at 30 fps, CPU while
# a game waits for a key, peak resident memory. Then the main menu's CPU in
# the default 4:3 picture at 1248x936 (the window a 1920x1080 desktop with a
# 40-pixel panel gets) against square pixels at scale 2, in turns; then the
# presenting benchmarks' medians. With a
# Windows build, its exe's time to the first frame under wine too, in turns
# with the Linux binary's: with wine's server already up (a second start) and
# from cold (the first start of a session).
#   bench/measure_window.sh [BUILD_DIR] [SECONDS] [WINDOWS_BUILD_DIR]
set -u

BUILD=$(realpath "${1:-build}")
SECONDS_MEASURED=${2:-10}
BIN="$BUILD/razgadka"
BENCH="$BUILD/bench/razgadka_bench"
[ -x "$BIN" ] || { echo "no $BIN: build first" >&2; exit 1; }
EXE=$(ls "$(realpath "${3:-build-windows}" 2>/dev/null)"/razgadka-*-win64/razgadka.exe 2>/dev/null | head -n 1)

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
unset XDG_CONFIG_HOME RAZGADKA_CONFIG
cd "$WORK" || exit 1

# 90 % of 1920x1040 is what 1248x936 fits.
XVFB_SCREEN=1920x1040x24 start_xserver >/dev/null || { echo "no X server could be started" >&2; exit 1; }

HZ=$(getconf CLK_TCK)
# CPU % of one core over SECONDS_MEASURED seconds.
cpu_percent() {
    local a b
    a=$(cpu_ticks "$1")
    sleep "$SECONDS_MEASURED"
    b=$(cpu_ticks "$1")
    awk -v d=$((b - a)) -v hz="$HZ" -v s="$SECONDS_MEASURED" 'BEGIN { printf "%.1f %%", 100 * d / hz / s }'
}
find_window() {
    for _ in $(seq 250); do
        WID=$(xdotool search --name '^razgadka' 2>/dev/null | head -n 1)
        [ -n "$WID" ] && return 0
        sleep 0.02
    done
    return 1
}
stop_game() {
    kill "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
    GAME_PID=""
}

# First frame: the game prints the wall-clock time of its first present.
first_frame() {  # first_frame COMMAND...: microseconds from launch
    local start shown
    start=$(date +%s%N)
    RAZGADKA_TRACE_FIRST_FRAME=1 "$@" --scale 2 --square-pixels 2>"$WORK/err" &
    GAME_PID=$!
    for _ in $(seq 500); do
        grep -q "first frame at" "$WORK/err" && break
        sleep 0.01
    done
    shown=$(sed -n 's/.*first frame at \([0-9]*\) ns.*/\1/p' "$WORK/err")
    stop_game
    [ -n "$shown" ] && echo $(((shown - start) / 1000))
}
median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%.1f ms (median of %d; %.1f to %.1f)", v[int((NR + 1) / 2)] / 1000, NR, v[1] / 1000, v[NR] / 1000; else print "not seen" }'
}
[ -n "$EXE" ] && wineboot -i >/dev/null 2>&1
: >"$WORK/linux" && : >"$WORK/warm" && : >"$WORK/cold"
for _ in 1 2 3 4 5 6 7; do
    first_frame "$BIN" >>"$WORK/linux"
    sleep 0.2
    [ -n "$EXE" ] || continue
    wineserver -k 2>/dev/null
    wineserver -w
    first_frame wine "$EXE" >>"$WORK/cold"
    wineserver -k 2>/dev/null
    wineserver -w
    wineserver -p
    wine cmd /c exit >/dev/null 2>&1  # the server and wine's own services up
    first_frame wine "$EXE" >>"$WORK/warm"
done
first_frame=$(median <"$WORK/linux")

# The main menu, then a game waiting for a key.
"$BIN" --scale 2 --square-pixels 2>/dev/null &
GAME_PID=$!
find_window || { echo "no window" >&2; exit 1; }
sleep 1
menu_cpu=$(cpu_percent "$GAME_PID")
xdotool key --window "$WID" Return 1  # a new game at the easy level: the board waits
sleep 1
wait_cpu=$(cpu_percent "$GAME_PID")
peak=$(awk -v k="$(game_kb VmHWM)" 'BEGIN { printf "%.1f MiB", k / 1024 }')
stop_game

# The main menu at 4:3 and in square pixels, A B A B, half the time each turn.
menu_ticks() {  # menu_ticks ARGS...: CPU ticks of the main menu over SECONDS_MEASURED / 2
    local a b
    "$BIN" "$@" 2>/dev/null &
    GAME_PID=$!
    find_window || { echo "no window" >&2; exit 1; }
    sleep 1
    a=$(cpu_ticks "$GAME_PID")
    sleep "$(awk -v s="$SECONDS_MEASURED" 'BEGIN { print s / 2 }')"
    b=$(cpu_ticks "$GAME_PID")
    stop_game
    echo $((b - a))
}
t43=0 tsq=0
for _ in 1 2; do
    t43=$((t43 + $(menu_ticks)))
    tsq=$((tsq + $(menu_ticks --scale 2 --square-pixels)))
done
per_cent() { awk -v d="$1" -v hz="$HZ" -v s="$SECONDS_MEASURED" 'BEGIN { printf "%.1f %%", 100 * d / hz / s }'; }

echo "Under Xvfb, --scale 2 (1280x700), SDL_AUDIODRIVER=dummy:"
echo "  first frame on screen after launch:  $first_frame"
if [ -n "$EXE" ]; then
    echo "  the same, Windows exe under wine:    $(median <"$WORK/warm") with its server up,"
    echo "                                       $(median <"$WORK/cold") from cold"
fi
echo "  main menu at 30 fps, CPU of a core:  $menu_cpu (over ${SECONDS_MEASURED} s)"
echo "  a game waiting for a key, CPU:       $wait_cpu (over ${SECONDS_MEASURED} s)"
echo "  peak resident memory (VmHWM):        $peak"
echo "The main menu's CPU, in turns (over ${SECONDS_MEASURED} s each):"
echo "  4:3, the default window 1248x936:    $(per_cent "$t43")"
echo "  --square-pixels --scale 2 (1280x700): $(per_cent "$tsq")"
awk -v a="$t43" -v b="$tsq" 'BEGIN { if (b > 0) printf "  ratio:                               %.2f\n", a / b }'

if [ -x "$BENCH" ]; then
    echo
    echo "Benchmark medians (5 repetitions):"
    "$BENCH" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>/dev/null |
        awk '/_median/ { printf "  %-40s %10s %s\n", $1, $2, $3 }'
fi
