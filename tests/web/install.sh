#!/bin/bash
# puppeteer-core from npm into BUILD_WEB_DIR/npm, once, and again when the
# lock file changes. Debian's chromium is the browser: puppeteer downloads none.
#   install.sh BUILD_WEB_DIR
set -eu

BUILD=$(realpath "${1:?usage: install.sh BUILD_WEB_DIR}")
HERE=$(dirname "$(realpath "$0")")
NPM="$BUILD/npm"
if ! cmp -s "$HERE/package-lock.json" "$NPM/package-lock.json" || [ ! -d "$NPM/node_modules/puppeteer-core" ]; then
    # npm tries a registry it cannot reach again and again, for over a
    # minute and without a word: one quick ping first. An answer of any kind
    # will do (a mirror may have no ping).
    if ! ping=$(npm ping --fetch-retries=0 --fetch-timeout=10000 2>&1) &&
        ! grep -Eq '^npm (ERR!|error) code E[0-9]{3}$' <<<"$ping"; then
        why=$(sed -En 's/^npm (ERR!|error) code //p' <<<"$ping" | head -n 1)
        echo "install.sh: puppeteer-core, which the browser tests need, cannot be installed:" \
            "the npm registry $(npm config get registry) cannot be reached (${why:-no answer})" >&2
        exit 1
    fi
    rm -rf "$NPM"
    mkdir -p "$NPM"
    cp "$HERE/package.json" "$HERE/package-lock.json" "$NPM/"
    (cd "$NPM" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
