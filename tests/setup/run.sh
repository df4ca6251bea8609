#!/bin/bash
# scripts/setup.sh on a system without apt: PATH is a folder of links to the
# few tools it may use, so what is there is found by what it is, and what is
# missing is named by what it is. One case, a fake apt, sees that where apt
# is it asks for the Debian packages of what is missing, and only those.
#   run.sh SOURCE_DIR
# The cases' changes are strings run with BIN set:
# shellcheck disable=SC2016,SC2317
set -uo pipefail
SRC=$(realpath "${1:?usage: run.sh SOURCE_DIR}")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/razgadka-setup-test.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
# shellcheck source=tests/verdict.sh
. "$SRC/tests/verdict.sh"

# What the script itself runs, and what the run group looks for.
BASE="cat sed awk grep mktemp rm mkdir id head tail tee env dirname true"
RUN="c++ g++ as ld make cmake pkg-config"
for t in $BASE $RUN; do
    command -v "$t" >/dev/null || { echo "FAIL: $t is not on this machine's PATH"; exit 1; }
done
PC_DIRS=$(pkg-config --variable pc_path pkg-config)

# A stand-in for CMake: says VERSION, and finds nothing.
stub_cmake() {  # stub_cmake BIN VERSION
    rm -f "$1/cmake"
    printf '#!/bin/sh\n[ "$1" = --version ] && echo "cmake version %s" && exit 0\nexit 1\n' "$2" >"$1/cmake"
    chmod +x "$1/cmake"
}

# A stand-in for apt: it logs what it is asked, reports sizes, writes
# status lines as apt does (a package name with a colon among them), and
# "installs" a tool by linking it into BIN.
fake_apt() {  # fake_apt BIN
    cat >"$1/apt-get" <<'EOF'
#!/bin/bash
echo "apt-get $*" >>"$APT_LOG"
case " $* " in
*" --assume-no "*)
    echo "0 upgraded, 1 newly installed, 0 to remove and 0 not upgraded."
    echo "Need to get 0 B/263 kB of archives."
    echo "After this operation, 508 kB of additional disk space will be used."
    exit 1 ;;
*" install "*)
    echo "dlstatus:1:50.0000:Retrieving file 1 of 1" >&3
    echo "pmstatus:make:amd64:80.0000:Installing make (amd64)" >&3
    for p in "$@"; do [ "$p" = make ] && /bin/ln -sf "$REAL_MAKE" "$BIN/make"; done
    exit 0 ;;
esac
exit 0
EOF
    printf '#!/bin/sh\nexit 1\n' >"$1/dpkg-query"
    printf '#!/bin/sh\nexit 1\n' >"$1/apt-cache"
    # sudo without a password: -n (never ask) runs the command too.
    printf '#!/bin/sh\n[ "$1" != -n ] || shift\nexec "$@"\n' >"$1/sudo"
    chmod +x "$1/apt-get" "$1/dpkg-query" "$1/apt-cache" "$1/sudo"
}

# One case: a PATH of links to BASE and the tools named, a change to it,
# setup.sh with the groups named, its status and what it printed.
#   try NAME STATUS GROUPS TOOLS CHANGE EXPECTED UNEXPECTED
# CHANGE is a command run with BIN set; EXPECTED and UNEXPECTED are lines of
# fixed strings that must and must not be in the output.
try() {
    local name=$1 status=$2 groups=$3 tools=$4 change=$5 expected=$6 unexpected=$7
    BIN="$WORK/$name/bin"
    mkdir -p "$BIN"
    for t in $BASE $tools; do ln -s "$(type -P "$t")" "$BIN/$t"; done
    export BIN APT_LOG="$WORK/$name/apt.log" REAL_MAKE
    REAL_MAKE=$(command -v make)
    eval "$change"
    # Into a file that a stand-in may add its own lines to, in their order.
    local output="$WORK/$name/output"
    # shellcheck disable=SC2086  # the groups as words
    env -i PATH="$BIN" HOME="$WORK/$name" TMPDIR="$WORK/$name" OUTPUT="$output" \
        PKG_CONFIG_LIBDIR="${PC_LIBDIR:-$PC_DIRS}" APT_LOG="$APT_LOG" BIN="$BIN" REAL_MAKE="$REAL_MAKE" \
        /bin/sh "$SRC/scripts/setup.sh" $groups >>"$output" 2>&1
    got=$?
    out=$(cat "$output")
    local ok=1
    [ "$got" -eq "$status" ] || { echo "  status $got, not $status"; ok=0; }
    while IFS= read -r s; do
        [ -z "$s" ] || grep -qF -- "$s" <<<"$out$(cat "$APT_LOG" 2>/dev/null)" || { echo "  no '$s'"; ok=0; }
    done <<<"$expected"
    while IFS= read -r s; do
        [ -z "$s" ] || ! grep -qF -- "$s" <<<"$out" || { echo "  an unexpected '$s'"; ok=0; }
    done <<<"$unexpected"
    verdict "$name" "$ok" "$out"
    unset PC_LIBDIR
}

# The user is not root, whoever runs the test.
not_root() {  # not_root BIN
    rm -f "$1/id"
    printf '#!/bin/sh\necho 1000\n' >"$1/id"
    chmod +x "$1/id"
}

# A sudo that asks for a password: -n (never ask) fails, and the first call
# tells that it asked among what setup.sh prints (on the terminal, as sudo
# does, where apt's output goes to its log).
sudo_asks() {  # sudo_asks BIN
    cat >"$1/sudo" <<'EOF'
#!/bin/sh
[ "$1" != -n ] || exit 1
[ -e "$BIN/asked" ] || { echo "[sudo asks for the password]" >>"$OUTPUT"; : >"$BIN/asked"; }
exec "$@"
EOF
}

# Whether the output of the case just run has line FIRST before line SECOND.
in_order() {  # in_order NAME FIRST SECOND
    if printf '%s\n' "$out" | awk -v a="$2" -v b="$3" '
            $0 == a && !seen_b { seen_a = 1 } $0 == b { seen_b = 1 } END { exit !(seen_a && seen_b) }'; then
        echo "PASS: $1"
    else
        echo "FAIL: $1: no '$2' before '$3'"
        FAILED=1
    fi
}

# pkg-config's own folders, with only zlib's and libpng's modules.
some_modules() {
    mkdir -p "$WORK/pc"
    for m in zlib libpng libpng16; do
        # shellcheck disable=SC2086  # the folders as words
        f=$(find ${PC_DIRS//:/ } -name "$m.pc" 2>/dev/null | head -n 1)
        [ -n "$f" ] && ln -sf "$f" "$WORK/pc/"
    done
    PC_LIBDIR="$WORK/pc"
}

# Those, and an sdl2 module of SDL 2.0.20.
old_sdl2() {
    some_modules
    mkdir -p "$WORK/pc-old-sdl2"
    cp -P "$WORK"/pc/* "$WORK/pc-old-sdl2/"
    printf 'Name: sdl2\nDescription: an old SDL\nVersion: 2.0.20\nLibs: -lSDL2\nCflags:\n' >"$WORK/pc-old-sdl2/sdl2.pc"
    PC_LIBDIR="$WORK/pc-old-sdl2"
}

# pkg-config's own folders, with every module but one.
modules_but() {  # modules_but MODULE
    mkdir -p "$WORK/pc-$1"
    # shellcheck disable=SC2086  # the folders as words
    find ${PC_DIRS//:/ } -name '*.pc' ! -name "$1.pc" -exec ln -sf {} "$WORK/pc-$1/" \; 2>/dev/null
    PC_LIBDIR="$WORK/pc-$1"
}

# This machine's CMake, finding libX11 but not libXi, as where only libX11's
# development files are installed.
cmake_without_xi() {  # cmake_without_xi BIN
    rm -f "$1/cmake"
    printf '#!/bin/sh
case " $* " in *" -S "*) exec %s "$@" -DX11_Xi_LIB=OFF ;; esac
exec %s "$@"
' \
        "$(command -v cmake)" "$(command -v cmake)" >"$1/cmake"
    chmod +x "$1/cmake"
}

try everything_there 0 run "$RUN" : "" "missing
dpkg"
try no_make 1 run "c++ g++ as ld cmake pkg-config" : "run: make" "dpkg
apt"
# Without pkg-config the libraries are CMake's to find.
try cmake_finds_the_libraries 0 run "c++ g++ as ld make cmake" : "" "missing"
try no_sdl2 1 run "$RUN" "some_modules; stub_cmake \"\$BIN\" 3.25.1" \
    "run: SDL2 2.26 or newer, its development files (pkg-config sdl2, or CMake's SDL2 package)" "zlib
libpng
libX11"
# An SDL2 older than 2.26 (Ubuntu 22.04's 2.0.20) is as good as none.
try old_sdl2 1 run "$RUN" "old_sdl2; stub_cmake \"\$BIN\" 3.25.1" \
    "run: SDL2 2.26 or newer" "zlib
libpng"
try old_cmake 1 run "c++ g++ as ld make pkg-config" 'stub_cmake "$BIN" 3.21.7' "run: CMake 3.22 or newer" ""
try no_compiler 1 run "make cmake pkg-config" : "run: a C++20 compiler" ""
# The fuzzing group names clang and its runtime, not a package name.
try no_clang 1 fuzz "" : "fuzz: clang (clang++ on PATH)
fuzz: clang's libFuzzer" "libclang
-N-"
try groups_named 1 "run nonsense" "$RUN" : "no group 'nonsense'" ""
# Where apt is: the package of what is missing, its sizes and its progress.
try apt_installs_make 0 run "c++ g++ as ld cmake pkg-config" 'fake_apt "$BIN"' \
    "installing the run group (make): 1 packages, 263 kB to download, 508 kB on disk
downloading, 50 %
unpacking and setting up, 80 %
apt-get -o APT::Status-Fd=3 install -y --no-install-recommends make" "libsdl2-dev
g++
still missing"

# libX11 without libXi is not enough to quiet the pointer's motion: libXi is
# installed where apt is.
try apt_installs_libxi 0 run "$RUN" 'modules_but xi; cmake_without_xi "$BIN"; fake_apt "$BIN"' \
    "apt-get -o APT::Status-Fd=3 install -y --no-install-recommends libxi-dev" "libx11-dev
libsdl2-dev"

# Before sudo asks for a password, a line says what for; where it asks for
# none, nothing is said.
WHY="setup: sudo may ask for your password, to install with apt: make"
try sudo_says_why 0 run "c++ g++ as ld cmake pkg-config" 'fake_apt "$BIN"; not_root "$BIN"; sudo_asks "$BIN"' "$WHY" ""
in_order sudo_says_why_first "$WHY" "[sudo asks for the password]"
try sudo_without_a_password 0 run "c++ g++ as ld cmake pkg-config" 'fake_apt "$BIN"; not_root "$BIN"' \
    "apt-get -o APT::Status-Fd=3 install -y --no-install-recommends make" "sudo may ask"

[ "$FAILED" -eq 0 ] && echo PASS
exit "$FAILED"
