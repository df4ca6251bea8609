#!/bin/bash
# The browser test: puppeteer-core installed into the build folder, then
# run.js against the built page.
#   run.sh BUILD_WEB_DIR
set -eu

BUILD=$(realpath "${1:?usage: run.sh BUILD_WEB_DIR}")
HERE=$(dirname "$(realpath "$0")")
"$HERE/install.sh" "$BUILD"
NODE_PATH="$BUILD/npm/node_modules" exec node "$HERE/run.js" "$BUILD"
