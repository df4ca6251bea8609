#!/bin/bash
# The browser test: puppeteer-core from npm into the build folder (once, and
# again when the lock file changes), then run.js against the built page.
#   run.sh BUILD_WEB_DIR
set -eu

BUILD=$(realpath "${1:?usage: run.sh BUILD_WEB_DIR}")
HERE=$(dirname "$(realpath "$0")")
NPM="$BUILD/npm"

if ! cmp -s "$HERE/package-lock.json" "$NPM/package-lock.json" || [ ! -d "$NPM/node_modules/puppeteer-core" ]; then
    rm -rf "$NPM"
    mkdir -p "$NPM"
    cp "$HERE/package.json" "$HERE/package-lock.json" "$NPM/"
    # Debian's chromium is the browser: puppeteer downloads none.
    (cd "$NPM" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
NODE_PATH="$NPM/node_modules" exec node "$HERE/run.js" "$BUILD"
