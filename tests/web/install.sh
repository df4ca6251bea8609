#!/bin/bash
# puppeteer-core from npm into BUILD_WEB_DIR/npm, once, and again when the
# lock file changes. Debian's chromium is the browser: puppeteer downloads none.
#   install.sh BUILD_WEB_DIR
set -eu

BUILD=$(realpath "${1:?usage: install.sh BUILD_WEB_DIR}")
HERE=$(dirname "$(realpath "$0")")
NPM="$BUILD/npm"
if ! cmp -s "$HERE/package-lock.json" "$NPM/package-lock.json" || [ ! -d "$NPM/node_modules/puppeteer-core" ]; then
    rm -rf "$NPM"
    mkdir -p "$NPM"
    cp "$HERE/package.json" "$HERE/package-lock.json" "$NPM/"
    (cd "$NPM" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
