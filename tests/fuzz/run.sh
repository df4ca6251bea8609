#!/bin/sh
# Runs every fuzz target of a libFuzzer build for the same time, all at once,
# each from a copy of its seed corpus; then tells the runs and the crashes of
# each. Crashing inputs stay in BUILD/fuzz/<target>/crashes: copy each into
# tests/fuzz/corpus/<target>/ once it is fixed, as a regression case.
# Usage: run.sh BUILD SECONDS
set -u
# Absolute: a session target works in a folder of its own.
build=$(cd "$1" && pwd)
seconds=$2
src=$(cd "$(dirname "$0")" && pwd)
targets="savefile records help session config"
# The targets' scratch files on a RAM disk where there is one (a records
# write waits for the disk otherwise), in a folder removed at the end:
# libFuzzer leaves without the targets' own clean-up.
[ -w /dev/shm ] && TMPDIR=/dev/shm
TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/razgadka-fuzz-run.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

for t in $targets; do
    out="$build/fuzz/$t"
    mkdir -p "$out/corpus" "$out/crashes"
    cp "$src/corpus/$t/"* "$out/corpus/"
    extra=""
    [ -f "$src/$t.dict" ] && extra="-dict=$src/$t.dict"
    # A session's keys turn the sphere a frame each in the main menu: long
    # inputs are slow and reach no screen that short ones do not.
    [ "$t" = session ] && extra="$extra -max_len=1024"
    # -timeout: no input may take 10 s; a session is a few milliseconds.
    "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
        -rss_limit_mb=2048 -artifact_prefix="$out/crashes/" $extra "$out/corpus" >"$out/log" 2>&1 &
done
wait

status=0
printf '%-10s %14s %8s\n' target executions crashes
for t in $targets; do
    out="$build/fuzz/$t"
    runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$out/log" | tail -n 1)
    [ -z "$runs" ] && runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/log" | tail -n 1)
    crashes=$(find "$out/crashes" -type f | wc -l)
    printf '%-10s %14s %8s\n' "$t" "${runs:-?}" "$crashes"
    [ "$crashes" -eq 0 ] || status=1
    grep -q '^Done ' "$out/log" || status=1
done
exit $status
