#!/bin/sh
# Installs the Debian packages of the groups named (all of them without a
# name). On a machine that has them it only asks dpkg and returns.
#   setup.sh [run] [test] [package] [fuzz] [windows] [web]
# Each make target asks for the groups it needs (`make run` for run alone,
# `make build` for run and test); `make check` for every group.
set -eu

# ---- the groups -------------------------------------------------------------
# Building and running the game. libpng draws the icons at build time;
# libX11 tells the window's real size under X, and with libXi quiets a flood
# of pointer motion.
group_run() {
    echo g++ make cmake pkg-config libsdl2-dev libx11-dev libxi-dev zlib1g-dev libpng-dev console-data
}
# The unit suite, the benchmarks and the real window under Xvfb.
group_test() {
    echo libgtest-dev libbenchmark-dev
    echo xvfb xauth xdotool x11-apps x11-utils x11-xserver-utils x11-xkb-utils imagemagick python3
    echo openbox weston  # full screen under a window manager; Wayland
}
# The Debian package, and the checks of what a desktop install carries.
group_package() {
    echo build-essential dpkg-dev debhelper lintian desktop-file-utils appstream
}
# libFuzzer comes with the clang of this release, in a package named for its
# version.
group_fuzz() {
    echo clang
    clang_runtime
}
# The Windows cross build: mingw-w64 (POSIX threads), wine to run the game in
# the tests, dpkg-source to unpack SDL2's source package (see source_entries),
# and the locales' sources, from which the test makes wine a Russian Windows.
group_windows() {
    echo g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 dpkg-dev locales
}
# The web build and its test in headless Chromium (puppeteer-core comes from
# npm into the build folder); chromium-sandbox lets its sandbox start where
# the kernel gives no user namespaces (the test goes without it where it
# cannot). A node of another origin brings its own npm.
group_web() {
    echo emscripten chromium chromium-sandbox
    command -v node >/dev/null 2>&1 || echo nodejs
    command -v npm >/dev/null 2>&1 || echo npm
}
ALL_WANTED="run test package fuzz windows web"

# The clang that `clang` stands for on this release (clang-14 on Debian 12),
# installed or in apt's lists; empty when neither knows it.
clang_version() {
    v=$(dpkg-query -W -f='${Depends}' clang 2>/dev/null | grep -o 'clang-[0-9][0-9]*' | head -n 1)
    [ -n "$v" ] || v=$(apt-cache depends clang 2>/dev/null | grep -o 'clang-[0-9][0-9]*' | head -n 1)
    echo "${v#clang-}"
}

# Before apt's lists are fetched an unknown name stands in for what cannot be
# looked up yet: it is missing, so the lists are fetched and it is looked up
# again.
clang_runtime() {
    v=$(clang_version)
    for p in ${v:+libclang-rt-$v-dev libclang-common-$v-dev}; do
        if dpkg-query -W "$p" >/dev/null 2>&1 || apt-cache show "$p" >/dev/null 2>&1; then
            echo "$p"
            return 0
        fi
    done
    [ -n "$LISTS_FRESH" ] || { echo "libclang-rt-${v:-N}-dev"; return 0; }
    if [ -z "$v" ]; then
        fail "cannot tell which clang this release has: install clang and the package with its libFuzzer runtime (libclang-rt-N-dev; libclang-common-N-dev before clang 14)"
    fi
    fail "no libFuzzer runtime for clang $v in apt's lists: install the package of clang $v that holds libclang_rt.fuzzer"
}

# ---- installing -------------------------------------------------------------
fail() {
    echo "setup: $*" >&2
    exit 1
}

is_installed() {
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]
}

# Fills MISSING with "group: packages" lines, one per group that lacks any.
find_missing() {
    MISSING=""
    for g in $WANTED; do
        lacking=""
        pkgs=$(group_"$g")
        for p in $pkgs; do
            is_installed "$p" || lacking="$lacking $p"
        done
        [ -z "$lacking" ] || MISSING="$MISSING$g:$lacking
"
    done
}

WANTED=${*:-$ALL_WANTED}
for g in $WANTED; do
    case " $ALL_WANTED " in *" $g "*) ;; *) fail "no group '$g' (groups: $ALL_WANTED)" ;; esac
done

# SDL2 is built for Windows from Debian's libsdl2 source package, which apt
# fetches only with deb-src entries: these repeat the system's deb entries.
SOURCES_MISSING=""
case " $WANTED " in
*" windows "*) apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package: libsdl2' || SOURCES_MISSING=1 ;;
esac
source_entries() {
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            $SUDO tee /etc/apt/sources.list.d/razgadka-deb-src.sources >/dev/null
    elif grep -q '^deb ' /etc/apt/sources.list 2>/dev/null; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/razgadka-deb-src.list >/dev/null
    else
        fail "no deb entries to repeat as deb-src: add deb-src lines for Debian to apt's sources"
    fi
}

LISTS_FRESH=""
find_missing
[ -n "$MISSING" ] || [ -n "$SOURCES_MISSING" ] || exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "setup: razgadka needs these Debian packages (or your system's equivalents):" >&2
    printf '%s' "$MISSING" | sed 's/^/  /' >&2
    exit 1
fi

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
LOG=$(mktemp "${TMPDIR:-/tmp}/razgadka-setup.XXXXXX")
trap 'rm -f "$LOG"' EXIT
apt_quiet() {
    if ! $SUDO env DEBIAN_FRONTEND=noninteractive "$@" >"$LOG" 2>&1; then
        tail -n 20 "$LOG" >&2
        fail "'$*' failed (its last lines above)"
    fi
}

[ -z "$SOURCES_MISSING" ] || { echo "setup: adding deb-src entries for SDL2's source package"; source_entries; }
apt_quiet apt-get update
LISTS_FRESH=1
find_missing  # names looked up in the lists just fetched
printf '%s' "$MISSING" | while IFS= read -r line; do
    echo "setup: installing the ${line%%:*} group:${line#*:}"
done
# console-data asks about keymaps otherwise.
# shellcheck disable=SC2046
[ -z "$MISSING" ] || apt_quiet apt-get install -y --no-install-recommends $(printf '%s' "$MISSING" | sed 's/^[a-z]*://')
