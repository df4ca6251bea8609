#!/bin/bash
# Builds the Debian package from the build tree, looks inside it, and runs
# the packaged binary from a throwaway root.
#   check.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/razgadka_*.deb)
echo "package: $(basename "$deb")"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/razgadka ./usr/share/razgadka/help.txt ./usr/share/applications/razgadka.desktop \
            ./usr/share/man/man6/razgadka.6 ./usr/share/metainfo/org.razgadka.razgadka.metainfo.xml \
            ./usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/razgadka.png; do
    grep -q " $path\$" <<<"$contents" || fail "$path missing from the package"
done

info=$(dpkg-deb -I "$deb")
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
echo "depends: $depends"
for lib in libsdl2-2.0-0 libc6 libstdc++6; do
    grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib"
done
grep -q '^ Section: games' <<<"$info" || fail "section is not games"

dpkg-deb -x "$deb" "$work/root"
version=$("$work/root/usr/bin/razgadka" --version)
grep -q '^razgadka [0-9]' <<<"$version" || fail "--version printed: $version"
echo "packaged binary: $version"
echo "PASS"
