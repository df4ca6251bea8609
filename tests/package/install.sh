#!/bin/bash
# `cmake --install` after building the game alone, as a packager or the
# macOS steps do: a scratch build folder, `--target razgadka`, then an
# install into a DESTDIR that must hold every file the install rules name,
# and a game that runs from there.
#   install.sh SOURCE_DIR [JOBS]
set -euo pipefail
top=$(realpath "$1")
jobs=${2:-2}
work=$(mktemp -d "${TMPDIR:-/tmp}/razgadka-install.XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake -S "$top" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DRAZGADKA_TESTS=OFF >"$work/log" 2>&1 &&
    cmake --build "$work/build" -j"$jobs" --target razgadka >>"$work/log" 2>&1 ||
    { tail -n 20 "$work/log"; echo "FAIL: the game alone does not build"; exit 1; }
if ! DESTDIR="$work/dest" cmake --install "$work/build" --prefix /usr/local >>"$work/log" 2>&1; then
    tail -n 5 "$work/log"
    echo "FAIL: cmake --install after building the game alone"
    exit 1
fi
echo "PASS: cmake --install after building the game alone"

expected="games/razgadka
share/applications/razgadka.desktop
share/games/razgadka/help-en.txt
share/games/razgadka/help.txt
share/icons/hicolor/128x128/apps/razgadka.png
share/icons/hicolor/16x16/apps/razgadka.png
share/icons/hicolor/192x192/apps/razgadka.png
share/icons/hicolor/256x256/apps/razgadka.png
share/icons/hicolor/32x32/apps/razgadka.png
share/icons/hicolor/48x48/apps/razgadka.png
share/icons/hicolor/512x512/apps/razgadka.png
share/icons/hicolor/64x64/apps/razgadka.png
share/man/man6/razgadka.6
share/metainfo/org.razgadka.razgadka.metainfo.xml"
got=$(cd "$work/dest/usr/local" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
if [ "$got" != "$expected" ]; then
    diff <(echo "$expected") <(echo "$got") || true
    echo "FAIL: the installed files (- expected, + installed)"
    exit 1
fi
echo "PASS: every file the install rules name"
"$work/dest/usr/local/games/razgadka" --version | grep -q '^razgadka ' ||
    { echo "FAIL: the installed game does not run"; exit 1; }
echo "PASS: the installed game tells its version"
echo PASS
