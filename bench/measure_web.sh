#!/bin/bash
# Figures of the web build against the desktop game, in one run: the page's
# transfer size, its first frame (cold, with its offline copy, offline) and
# its main-menu CPU in headless Chromium, each beside a floor page;
# one main-menu frame in wasm (under node) against the native
# BM_MainMenuFrame; the desktop game's main-menu CPU under Xvfb.
#   bench/measure_web.sh [BUILD_DIR] [BUILD_WEB_DIR] [SECONDS]
set -u

BUILD=$(realpath "${1:-build}")
WEB=$(realpath "${2:-build-web}")
SECONDS_MEASURED=${3:-10}
HERE=$(dirname "$(realpath "$0")")
for f in "$WEB/site/index.html" "$WEB/bench/web_frame_bench.js" "$BUILD/bench/razgadka_bench"; do
    [ -e "$f" ] || { echo "no $f: make web and make build first" >&2; exit 1; }
done

"$HERE/../tests/web/install.sh" "$WEB"
NODE_PATH="$WEB/npm/node_modules" node "$HERE/web/measure.js" "$WEB" "$SECONDS_MEASURED"

echo
echo "One main-menu frame, wasm against native:"
native=$("$BUILD/bench/razgadka_bench" --benchmark_filter=BM_MainMenuFrame --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null | awk '/_median/ { print $1, $2 }')
wasm=$(node --no-experimental-fetch "$WEB/bench/web_frame_bench.js")
for flag in 0 5; do
    n=$(echo "$native" | awk -v f="BM_MainMenuFrame/$flag" 'index($1, f "_") == 1 { print $2 }')
    w=$(echo "$wasm" | awk -v f="BM_MainMenuFrame/$flag" '$2 == f { print $3 }')
    awk -v f="$flag" -v n="$n" -v w="$w" 'BEGIN { printf "  item %d: native %s us, wasm %s us: %.2fx\n", f, n, w, w / n }'
done

echo
echo "The desktop game under Xvfb, for comparison:"
"$HERE/measure_window.sh" "$BUILD" "$SECONDS_MEASURED" | grep -E "main menu|first frame"
