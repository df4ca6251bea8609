#!/bin/sh
# SDL2 for the Windows build, which Debian does not package for mingw-w64:
# Debian's own libsdl2 source package, fetched with apt-get source, built
# with the project's mingw-w64 toolchain as a static library (so the game is
# one file) and installed into FOLDER/prefix. Once: a later run finds the
# stamp FOLDER/prefix/built and returns.
#   sdl2-windows.sh FOLDER [JOBS]
# SDL2_SOURCE=<an unpacked SDL2 source tree> builds that tree instead.
set -eu

FOLDER=${1:?usage: sdl2-windows.sh FOLDER [JOBS]}
JOBS=${2:-$(nproc 2>/dev/null || echo 2)}
HERE=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$FOLDER"
FOLDER=$(cd "$FOLDER" && pwd)
PREFIX=$FOLDER/prefix
STAMP=$PREFIX/built
[ -f "$STAMP" ] && [ -f "$PREFIX/lib/cmake/SDL2/SDL2Config.cmake" ] && exit 0

fail() {
    echo "sdl2: $*" >&2
    exit 1
}
# Runs a step with its output in FOLDER/<name>.log, and a line every ten
# seconds that it runs (with the build's own percentage where it has one):
# a minute of configuring and compiling is not a minute of silence. On
# failure, its last lines and where the whole log is.
step() {
    name=$1
    shift
    "$@" >"$FOLDER/$name.log" 2>&1 &
    pid=$!
    seconds=0
    while kill -0 "$pid" 2>/dev/null; do
        sleep 1
        seconds=$((seconds + 1))
        if [ $((seconds % 10)) -eq 0 ]; then
            done_part=$(grep -o '^\[ *[0-9]*%\]' "$FOLDER/$name.log" | tail -n 1 | tr -d '[] ')
            echo "sdl2:   $name, $seconds s${done_part:+, $done_part done}"
        fi
    done
    if ! wait "$pid"; then
        tail -n 15 "$FOLDER/$name.log" >&2
        fail "$name failed (the last lines above; all of it in $FOLDER/$name.log)"
    fi
}
need() {
    command -v "$1" >/dev/null 2>&1 || fail "$1 is missing: $2"
}

need cmake "install cmake (make windows does: scripts/setup.sh run windows)"
need x86_64-w64-mingw32-gcc-posix "install gcc-mingw-w64-x86-64-posix (scripts/setup.sh windows)"

SRC=${SDL2_SOURCE:-}
if [ -z "$SRC" ]; then
    SRC=$FOLDER/src
    if [ ! -f "$SRC/CMakeLists.txt" ]; then
        need apt-get "fetching Debian's libsdl2 source needs apt; or set SDL2_SOURCE=<an unpacked SDL2 source tree>"
        need dpkg-source "install dpkg-dev (scripts/setup.sh windows)"
        echo "sdl2: fetching Debian's libsdl2 source package (apt-get source) into $FOLDER"
        rm -rf "$FOLDER/fetch" "$SRC"
        mkdir -p "$FOLDER/fetch"
        if ! (cd "$FOLDER/fetch" && apt-get source --download-only libsdl2) >"$FOLDER/fetch.log" 2>&1 ||
            ! ls "$FOLDER"/fetch/libsdl2_*.dsc >/dev/null 2>&1; then
            tail -n 5 "$FOLDER/fetch.log" >&2
            fail "'apt-get source libsdl2' failed: apt needs deb-src entries for Debian (scripts/setup.sh windows adds them), or set SDL2_SOURCE=<an unpacked SDL2 source tree>"
        fi
        step unpack dpkg-source --no-check -x "$(ls "$FOLDER"/fetch/libsdl2_*.dsc | head -n 1)" "$SRC"
    fi
fi
[ -f "$SRC/CMakeLists.txt" ] || fail "$SRC holds no SDL2 source tree (no CMakeLists.txt)"

echo "sdl2: building SDL2 from $SRC for Windows with mingw-w64 (about a minute)"
rm -rf "$FOLDER/build" "$PREFIX"
# SDL's assertions name their source files: not with this machine's folders.
step configure cmake -S "$SRC" -B "$FOLDER/build" \
    -DCMAKE_TOOLCHAIN_FILE="$HERE/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DCMAKE_C_FLAGS="-ffile-prefix-map=$SRC=SDL2"
step build cmake --build "$FOLDER/build" --parallel "$JOBS"
step install cmake --install "$FOLDER/build"
touch "$STAMP"
echo "sdl2: installed in $PREFIX"
