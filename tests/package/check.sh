#!/bin/bash
# The Debian package as Debian's tools judge it: built twice in two folders
# of different names and depths, the same bytes both times; lintian with no
# error and no warning; what it carries; and the game run from a scratch root
# it is installed into, finding its help files where the package put them.
#   check.sh SOURCE_DIR [JOBS]
set -euo pipefail
top=$(realpath "$1")
jobs=${2:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
pass() { echo "PASS: $*"; }

# Both at once: each build is mostly one core's work. The second also has
# another time zone, locale and umask.
"$top/scripts/package.sh" "$work/one" "$jobs" >"$work/one.out" 2>&1 &
first=$!
(umask 002 && TZ=Asia/Vladivostok LC_ALL=C.UTF-8 "$top/scripts/package.sh" "$work/second/build-b" "$jobs") \
    >"$work/two.out" 2>&1 || { cat "$work/two.out"; exit 1; }
wait "$first" || { cat "$work/one.out"; exit 1; }
deb=$(ls "$work"/one/razgadka_*.deb)
again=$(ls "$work"/second/build-b/razgadka_*.deb)
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# ---- reproducible ----
if cmp -s "$deb" "$again"; then
    pass "two builds in two folders give the same bytes"
else
    fail "two builds differ"
    for d in "$deb" "$again"; do
        mkdir -p "$d.x"
        dpkg-deb -R "$d" "$d.x"
    done
    diff -r "$deb.x" "$again.x" | head -n 20 || true
fi

dpkg-deb -R "$deb" "$work/raw"
leaks=$(grep -rlaF -e "$work" -e "$top" "$work/raw" || true)
if [ -z "$leaks" ]; then pass "no build or source folder named in any file"; else fail "build path in: $leaks"; fi

# ---- lintian, source and binary ----
# Its own scratch files (mldbm-elf-*) go with the rest.
mkdir -p "$work/tmp"
if TMPDIR="$work/tmp" lintian --fail-on error,warning "$work"/one/razgadka_*.changes >"$work/lintian" 2>"$work/lintian.err"; then
    pass "lintian: no error, no warning"
else
    fail "lintian"
fi
cat "$work/lintian"
grep -v 'running with root privileges' "$work/lintian.err" || true

# ---- what it carries ----
contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for path in ./usr/games/razgadka ./usr/share/games/razgadka/help.txt ./usr/share/games/razgadka/help-en.txt \
            ./usr/share/applications/razgadka.desktop ./usr/share/man/man6/razgadka.6.gz \
            ./usr/share/metainfo/org.razgadka.razgadka.metainfo.xml \
            ./usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,192x192,256x256,512x512}/apps/razgadka.png \
            ./usr/share/doc/razgadka/copyright ./usr/share/doc/razgadka/changelog.gz \
            ./usr/share/lintian/overrides/razgadka; do
    grep -qx "$path" <<<"$contents" || fail "$path missing from the package"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    "$work/raw/usr/share/doc/razgadka/copyright" || fail "copyright is not machine-readable"
grep -q 'alt-8x8.psf.gz' "$work/raw/usr/share/doc/razgadka/copyright" || fail "copyright does not name the font"

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for lib in libsdl2-2.0-0 libc6 libstdc++6; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is not games"

# ---- installed into a scratch root ----
root="$work/root"
dpkg-deb -x "$deb" "$root"
version=$("$root/usr/games/razgadka" --version) || fail "--version failed"
echo "packaged binary: $version"
[ "$version" = "razgadka $(dpkg-deb -f "$deb" Version)" ] ||
    fail "--version printed '$version', the package is $(dpkg-deb -f "$deb" Version)"
# The help goes into the drive-A folder at start, before the window opens.
mkdir -p "$work/drive" "$work/cwd"
(cd "$work/cwd" && RAZGADKA_DRIVE_A="$work/drive" RAZGADKA_CONFIG="$work/razgadka.ini" SDL_AUDIODRIVER=dummy \
    env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$root/usr/games/razgadka" </dev/null >/dev/null 2>&1) || true
for help in help.txt help-en.txt; do
    if cmp -s "$work/drive/$help" "$root/usr/share/games/razgadka/$help"; then
        pass "the installed game finds its $help in /usr/share/games/razgadka"
    else
        fail "the installed game did not copy its $help"
    fi
done

[ "$failed" -eq 0 ] && echo PASS
exit "$failed"
