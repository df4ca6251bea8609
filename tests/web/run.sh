#!/bin/bash
# A browser test: puppeteer-core installed into the build folder, then one
# of the tests of this folder against the built page (run.js by default).
#   run.sh BUILD_WEB_DIR [TEST.js ARGS...]
set -eu

BUILD=$(realpath "${1:?usage: run.sh BUILD_WEB_DIR [TEST.js ARGS...]}")
shift
HERE=$(dirname "$(realpath "$0")")
"$HERE/install.sh" "$BUILD"
if [ $# -eq 0 ]; then set -- run.js "$BUILD"; fi
script=$1
shift
NODE_PATH="$BUILD/npm/node_modules" exec node "$HERE/$script" "$@"
