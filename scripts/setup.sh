#!/bin/sh
# Sees that what the groups named need is there (every group without a
# name), each thing by what it is: a command on PATH, a library that
# pkg-config or CMake finds, a file. Where apt is, it installs the Debian
# packages of what is missing, one group after another, with their sizes and
# apt's progress; elsewhere it names what is missing and stops.
#   setup.sh [run] [test] [package] [fuzz] [windows] [web]
# Each make target asks for the groups it needs (`make run` for run alone,
# `make build` for run and test); `make check` for every group.
set -eu

HERE=$(cd "$(dirname "$0")/.." && pwd)
CMAKE_MIN=3.22  # cmake_minimum_required in CMakeLists.txt
SDL2_MIN=2.26   # RAZGADKA_SDL2_MIN in cmake/sdl2.cmake: SDL_GetWindowSizeInPixels

# ---- the groups -------------------------------------------------------------
# Each need is
#   need KIND 'WHAT TO LOOK FOR' 'DEBIAN PACKAGES' 'WHAT IT IS'
# KIND: cmd (any of these commands on PATH), lib (this pkg-config module, or
# else this CMake package, or PACKAGE/PART for a part its module finds, as
# X11/Xi for X11_Xi_FOUND; either with >=VERSION, the oldest that will do),
# file (any of these files), cmake (CMake new enough), fuzzer (clang's
# libFuzzer and sanitizer runtimes), deb (the Debian package itself).
# `wish` in place of `need`: installed where apt is, not asked for elsewhere
# (the build goes on without it).

# Building and running the game. libpng draws the icons at build time;
# libX11 tells the window's real size under X, and with libXi quiets a flood
# of pointer motion; the font is console-data's where it is installed, else
# the tree's copy.
group_run() {
    need cmd "${CXX:-c++} g++ clang++" g++ "a C++20 compiler (c++, g++ or clang++ on PATH)"
    need cmd make make "make"
    need cmake "" cmake "CMake $CMAKE_MIN or newer (cmake on PATH)"
    wish cmd pkg-config pkg-config "pkg-config"
    need lib "sdl2>=$SDL2_MIN SDL2>=$SDL2_MIN" libsdl2-dev \
        "SDL2 $SDL2_MIN or newer, its development files (pkg-config sdl2, or CMake's SDL2 package)"
    need lib "zlib ZLIB" zlib1g-dev "zlib's development files (pkg-config zlib, or CMake's ZLIB)"
    need lib "libpng PNG" libpng-dev "libpng's development files (pkg-config libpng, or CMake's PNG)"
    wish lib "x11 X11" libx11-dev "libX11's development files (pkg-config x11)"
    wish lib "xi X11/Xi" libxi-dev "libXi's development files (pkg-config xi)"
    need file "/usr/share/consolefonts/alt-8x8.psf.gz $HERE/assets/font/alt-8x8.psf.gz" console-data \
        "the 8x8 code page 866 font (assets/font/alt-8x8.psf.gz)"
}
# The unit suite, the benchmarks and the real window under Xvfb, under
# openbox (full screen, and a window resized and maximised, under a window
# manager) and under weston (Wayland); clang-format to check the tree's
# format.
group_test() {
    need lib "gtest GTest" libgtest-dev "GoogleTest (pkg-config gtest, or CMake's GTest)"
    need lib "benchmark benchmark" libbenchmark-dev "Google Benchmark (pkg-config benchmark, or CMake's benchmark)"
    need cmd Xvfb xvfb "the X virtual framebuffer (Xvfb)"
    need cmd xdotool xdotool "xdotool"
    need cmd xwd x11-apps "xwd"
    need cmd xdpyinfo x11-utils "xdpyinfo"
    need cmd xprop x11-utils "xprop"
    need cmd xset x11-xserver-utils "xset"
    need cmd setxkbmap x11-xkb-utils "setxkbmap"
    need cmd convert-im6.q16 imagemagick "ImageMagick (convert-im6.q16, the command the tests call)"
    need cmd python3 python3 "Python 3 (python3)"
    need cmd openbox openbox "openbox"
    need cmd wmctrl wmctrl "wmctrl (a window maximised)"
    need cmd weston weston "weston"
    wish cmd "clang-format-14 clang-format" clang-format "clang-format (the tree is formatted with its version 14)"
}
# The Debian package, and the checks of what a desktop install carries.
group_package() {
    need deb build-essential build-essential "Debian's build-essential"
    need cmd dpkg-buildpackage dpkg-dev "dpkg-buildpackage"
    need cmd dh debhelper "debhelper (dh)"
    need cmd lintian lintian "lintian"
    need cmd desktop-file-validate desktop-file-utils "desktop-file-validate"
    need cmd appstreamcli appstream "appstreamcli"
    # dpkg-buildpackage asks for every build dependency the package declares.
    need file /usr/share/consolefonts/alt-8x8.psf.gz console-data "console-data's 8x8 font"
}
# libFuzzer comes with the clang of this release, in a package named for its
# version (looked up in apt's lists).
group_fuzz() {
    need cmd clang++ clang "clang (clang++ on PATH)"
    need fuzzer "" @clang-runtime "clang's libFuzzer, AddressSanitizer and UBSan runtimes (clang++ -fsanitize=fuzzer,address,undefined)"
}
# The Windows cross build: mingw-w64 (POSIX threads), NSIS for the
# installer, wine to run the game in the tests, dpkg-source to unpack SDL2's
# source package that apt fetches, and the locales' sources, from which the
# test makes wine a Russian Windows.
group_windows() {
    need cmd x86_64-w64-mingw32-gcc-posix gcc-mingw-w64-x86-64-posix "mingw-w64's C compiler (x86_64-w64-mingw32-gcc-posix)"
    need cmd x86_64-w64-mingw32-g++-posix g++-mingw-w64-x86-64-posix "mingw-w64's C++ compiler (x86_64-w64-mingw32-g++-posix)"
    wish cmd x86_64-w64-mingw32-widl mingw-w64-tools "mingw-w64's tools"
    need cmd makensis nsis "NSIS (makensis), which makes the installer"
    need cmd wine "wine wine64" "wine (64-bit)"
    wish cmd dpkg-source dpkg-dev "dpkg-source"
    need file /usr/share/i18n/locales/ru_RU locales "the glibc locale sources (/usr/share/i18n/locales/ru_RU, for localedef)"
}
# The web build and its test in headless Chromium (puppeteer-core comes from
# npm into the build folder); chromium-sandbox lets its sandbox start where
# the kernel gives no user namespaces (the test goes without it where it
# cannot). A node of another origin brings its own npm.
group_web() {
    need cmd "emcmake" emscripten "emscripten (emcmake, emcc)"
    need cmd "${CHROMIUM:-/usr/bin/chromium}" chromium "Chromium (/usr/bin/chromium, or CHROMIUM=<the browser>)"
    wish file /usr/lib/chromium/chrome-sandbox chromium-sandbox "Chromium's setuid sandbox (chrome-sandbox)"
    need cmd node nodejs "Node.js (node)"
    need cmd npm npm "npm"
}
ALL_WANTED="run test package fuzz windows web"

# ---- looking ----------------------------------------------------------------
fail() {
    echo "setup: $*" >&2
    exit 1
}

WORK=$(mktemp -d "${TMPDIR:-/tmp}/razgadka-setup.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
LOG=$WORK/apt.log

# MISSING: one line "GROUP|need or wish|DEBIAN PACKAGES|WHAT IT IS" per thing
# not found; PENDING: the same with the CMake package name after it, for the
# libraries pkg-config did not find, which CMake is asked for at once.
MISSING=""
PENDING=""
GROUP=""
need() { look need "$@"; }
wish() { look wish "$@"; }
look() {
    how=$1 kind=$2 what=$3 debs=$4 text=$5
    case $kind in
    cmd) for c in $what; do command -v "$c" >/dev/null 2>&1 && return 0; done ;;
    file) for f in $what; do [ -f "$f" ] && return 0; done ;;
    deb) [ "$(dpkg-query -W -f='${db:Status-Status}' "$what" 2>/dev/null)" = installed ] && return 0 ;;
    cmake) cmake_new_enough && return 0 ;;
    fuzzer) fuzzer_links && return 0 ;;
    lib)
        # shellcheck disable=SC2086  # the module and the CMake package
        set -- $what
        case $1 in *">="*) module="${1%%>=*} >= ${1#*>=}" ;; *) module=$1 ;; esac
        command -v pkg-config >/dev/null 2>&1 && pkg-config --exists "$module" && return 0
        PENDING="$PENDING$GROUP|$how|$debs|$text|$2
"
        return 0 ;;
    esac
    MISSING="$MISSING$GROUP|$how|$debs|$text
"
}

cmake_version() {
    cmake --version 2>/dev/null | sed -n 's/^cmake version \([0-9][0-9.]*\).*/\1/p'
}
cmake_new_enough() {
    v=$(cmake_version)
    [ -n "$v" ] && echo "$v $CMAKE_MIN" | awk '{
        split($1, a, "."); split($2, b, ".")
        exit !(a[1] > b[1] || (a[1] == b[1] && a[2] + 0 >= b[2] + 0)) }'
}

fuzzer_links() {
    command -v clang++ >/dev/null 2>&1 || return 1
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }\n' \
        >"$WORK/fuzz.cpp"
    clang++ -fsanitize=fuzzer,address,undefined "$WORK/fuzz.cpp" -o "$WORK/fuzz" >/dev/null 2>&1
}

# The libraries pkg-config did not find, asked of CMake in one configure.
ask_cmake() {
    [ -n "$PENDING" ] || return 0
    found=""
    if cmake_new_enough; then
        names=$(printf '%s' "$PENDING" | awk -F'|' '{ printf "%s%s", sep, $5; sep = ";" }')
        mkdir -p "$WORK/probe"
        cat >"$WORK/probe/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(probe LANGUAGES NONE)
# Libraries are looked for as the compiler would link them (and threads,
# which some packages want, need one).
include(CheckLanguage)
check_language(CXX)
if(CMAKE_CXX_COMPILER)
  enable_language(CXX)
endif()
foreach(p IN LISTS PACKAGES)
  string(REGEX REPLACE "[/>].*" "" package ${p})
  set(version "")
  if(p MATCHES ">=(.*)$")
    set(version ${CMAKE_MATCH_1})
  endif()
  find_package(${package} ${version} QUIET)
  string(REGEX REPLACE ">=.*" "" found ${p})
  string(REPLACE "/" "_" found ${found})
  if(${found}_FOUND)
    message(STATUS "found: ${p}")
  endif()
endforeach()
EOF
        found=$(cmake -S "$WORK/probe" -B "$WORK/probe/build" "-DPACKAGES=$names" 2>/dev/null |
            sed -n 's/^-- found: //p') || true
    fi
    MISSING="$MISSING$(printf '%s' "$PENDING" | while IFS='|' read -r g how debs text name; do
        printf '%s\n' "$found" | grep -qx "$name" || printf '%s|%s|%s|%s\n' "$g" "$how" "$debs" "$text"
    done)
"
    PENDING=""
}

find_missing() {
    MISSING=""
    for GROUP in $WANTED; do
        group_"$GROUP"
    done
    ask_cmake
    MISSING=$(printf '%s' "$MISSING" | sed '/^$/d')
}

WANTED=${*:-$ALL_WANTED}
for g in $WANTED; do
    case " $ALL_WANTED " in *" $g "*) ;; *) fail "no group '$g' (groups: $ALL_WANTED)" ;; esac
done

# SDL2 is built for Windows from Debian's libsdl2 source package, which apt
# fetches only with deb-src entries: these repeat the system's deb entries.
HAVE_APT=""
command -v apt-get >/dev/null 2>&1 && command -v dpkg-query >/dev/null 2>&1 && HAVE_APT=1
SOURCES_MISSING=""
case " $WANTED " in
*" windows "*)
    [ -z "$HAVE_APT" ] || apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package: libsdl2' || SOURCES_MISSING=1 ;;
esac

find_missing
[ -n "$MISSING" ] || [ -n "$SOURCES_MISSING" ] || exit 0

# ---- without apt: what is missing, by what it is ----------------------------
if [ -z "$HAVE_APT" ]; then
    needed=$(printf '%s' "$MISSING" | awk -F'|' '$2 == "need" { print "  " $1 ": " $4 }')
    [ -n "$needed" ] || exit 0
    echo "setup: these are missing; install them with your system's packages, then run make again:" >&2
    printf '%s\n' "$needed" >&2
    exit 1
fi

# ---- with apt: the Debian packages, group by group --------------------------
if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
elif command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
else
    # What the build can go without is not worth stopping for.
    printf '%s' "$MISSING" | awk -F'|' '$2 == "need" { found = 1 } END { exit !found }' || exit 0
    echo "setup: missing, and installing them needs root (or sudo):" >&2
    printf '%s' "$MISSING" | awk -F'|' '{ print "  " $1 ": " $4 " (Debian: " $3 ")" }' >&2
    exit 1
fi

apt_quiet() {
    if ! $SUDO env DEBIAN_FRONTEND=noninteractive "$@" >"$LOG" 2>&1; then
        tail -n 20 "$LOG" >&2
        fail "'$*' failed (its last lines above)"
    fi
}

# The clang that `clang` stands for on this release (clang-14 on Debian 12),
# installed or in apt's lists, and the package of its libFuzzer.
clang_runtime() {
    v=$(dpkg-query -W -f='${Depends}' clang 2>/dev/null | grep -o 'clang-[0-9][0-9]*' | head -n 1)
    [ -n "$v" ] || v=$(apt-cache depends clang 2>/dev/null | grep -o 'clang-[0-9][0-9]*' | head -n 1)
    v=${v#clang-}
    [ -n "$v" ] || fail "apt's lists know no clang: install clang and the package of its libFuzzer runtime"
    for p in "libclang-rt-$v-dev" "libclang-common-$v-dev"; do
        if apt-cache show "$p" >/dev/null 2>&1; then
            echo "clang-$v $p"
            return 0
        fi
    done
    fail "no libFuzzer runtime for clang $v in apt's lists: install the package of clang $v that holds libclang_rt.fuzzer"
}

# GROUP_PACKAGES: the packages of a group not named for an earlier group.
CHOSEN=" "
packages_of() {
    GROUP_PACKAGES=""
    for p in $(printf '%s\n' "$MISSING" | awk -F'|' -v g="$1" '$1 == g { print $3 }'); do
        if [ "$p" = @clang-runtime ]; then p=$(clang_runtime) || exit 1; fi
        for q in $p; do
            case "$CHOSEN" in *" $q "*) ;; *) CHOSEN="$CHOSEN$q " GROUP_PACKAGES="$GROUP_PACKAGES $q" ;; esac
        done
    done
    GROUP_PACKAGES=${GROUP_PACKAGES# }
}

# "N packages, X to download, Y on disk", as apt works it out.
sizes() {
    LC_ALL=C $SUDO apt-get install --assume-no --no-install-recommends "$@" 2>/dev/null | awk '
        / newly installed/ { n = $3 }
        /^Need to get / { s = $0; sub(/^Need to get /, "", s); sub(/ of archives.*/, "", s); sub(/.*\//, "", s) }
        /^After this operation, / { d = $0; sub(/^After this operation, /, "", d); sub(/ of additional.*/, "", d) }
        END { printf "%d packages, %s to download, %s on disk", n, s ? s : "0 B", d ? d : "0 B" }' || true
}

# apt's status lines as a line at each tenth of the download and of the
# installing, at most one every three seconds within a phase (srand()
# returns the time it last seeded with).
progress() {
    awk -F: -v group="$1" '
        $1 == "dlstatus" { phase = "downloading"; pct = $3 }
        # a package name may hold a colon (libc6:amd64): the first number
        # between colons is the percentage
        $1 == "pmstatus" {
            phase = "unpacking and setting up"
            pct = match($0, /:[0-9]+(\.[0-9]+)?:/) ? substr($0, RSTART + 1, RLENGTH - 2) : 0
        }
        phase == "" { next }
        {
            tenth = int(pct / 10) * 10
            srand(); now = srand()
            if (phase != last || (tenth > shown && now - at >= 3)) {
                printf "setup:   the %s group: %s, %d %%\n", group, phase, tenth
                fflush()
                last = phase; shown = tenth; at = now
            }
        }'
}

install_group() {
    group=$1
    shift
    rm -f "$WORK/status"
    # apt's status lines on fd 3 go to the pipe, its own output to the log.
    # shellcheck disable=SC2016  # expanded by that shell
    { $SUDO env DEBIAN_FRONTEND=noninteractive /bin/sh -c 'log=$1; shift; exec "$@" 3>&1 >"$log" 2>&1' - "$LOG" \
        apt-get -o APT::Status-Fd=3 install -y --no-install-recommends "$@" || echo $? >"$WORK/status"; } |
        progress "$group"
    if [ -f "$WORK/status" ]; then
        tail -n 20 "$LOG" >&2
        fail "installing the $group group failed (apt's last lines above)"
    fi
}

# sudo may ask for a password: first, what for.
if [ -n "$SUDO" ] && ! sudo -n true 2>/dev/null; then
    packages=$(printf '%s\n' "$MISSING" | awk -F'|' -v runtime="clang's libFuzzer runtime" '{
        n = split($3, p, " ")
        for (i = 1; i <= n; i++) {
            if (p[i] == "@clang-runtime") p[i] = runtime
            if (!seen[p[i]]++) { printf "%s%s", sep, p[i]; sep = ", " }
        } }')
    sources="to add deb-src entries for SDL2's source package"
    if [ -z "$packages" ]; then
        echo "setup: sudo may ask for your password, $sources"
    elif [ -z "$SOURCES_MISSING" ]; then
        echo "setup: sudo may ask for your password, to install with apt: $packages"
    else
        echo "setup: sudo may ask for your password, to install with apt: $packages (and $sources)"
    fi
fi
[ -z "$SOURCES_MISSING" ] || {
    echo "setup: adding deb-src entries for SDL2's source package"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            $SUDO tee /etc/apt/sources.list.d/razgadka-deb-src.sources >/dev/null
    elif grep -q '^deb ' /etc/apt/sources.list 2>/dev/null; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/razgadka-deb-src.list >/dev/null
    else
        fail "no deb entries to repeat as deb-src: add deb-src lines for Debian to apt's sources"
    fi
}
echo "setup: fetching apt's package lists"
apt_quiet apt-get update

GROUPS_MISSING=$(printf '%s\n' "$MISSING" | awk -F'|' '!seen[$1]++ { print $1 }')
[ -n "$GROUPS_MISSING" ] || exit 0
PLAN=""
ALL_PACKAGES=""
for g in $GROUPS_MISSING; do
    packages_of "$g"
    [ -z "$GROUP_PACKAGES" ] || PLAN="$PLAN$g:$GROUP_PACKAGES
" ALL_PACKAGES="$ALL_PACKAGES $GROUP_PACKAGES"
done
# The whole of it first, where there is more than one group.
# shellcheck disable=SC2086,SC2116  # the names on one line; the packages as words
[ "$(printf '%s\n' "$PLAN" | grep -c :)" -lt 2 ] ||
    echo "setup: to install for the groups $(echo $GROUPS_MISSING): $(sizes $ALL_PACKAGES)"
printf '%s' "$PLAN" | while IFS=: read -r g p; do
    # shellcheck disable=SC2086
    echo "setup: installing the $g group ($p): $(sizes $p)"
    # console-data asks about keymaps otherwise (noninteractive).
    # shellcheck disable=SC2086
    install_group "$g" $p
done

# What apt installed may still not be enough (a CMake too old on an older
# release).
find_missing
still=$(printf '%s' "$MISSING" | awk -F'|' '$2 == "need" { print "  " $1 ": " $4 }')
[ -z "$still" ] || { echo "setup: still missing after apt:" >&2; printf '%s\n' "$still" >&2; exit 1; }
echo "setup: done"
