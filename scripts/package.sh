#!/bin/sh
# Builds the Debian package, and the source package beside it, from a copy
# of the checkout's tracked files as they are in the working tree: the
# checkout gets nothing of debhelper's, and the copy is what a fresh clone
# would hold. Two runs of one commit give the same .deb in any folder: its
# time stamps are the last commit's.
#   package.sh OUTDIR [JOBS]     the .deb, .dsc and .changes land in OUTDIR
set -eu

out=${1:?usage: package.sh OUTDIR [JOBS]}
jobs=${2:-$(nproc)}
top=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git -C "$top" rev-parse --verify -q HEAD >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct)
    export SOURCE_DATE_EPOCH
fi  # otherwise dpkg takes the date of debian/changelog

rm -rf "$out/razgadka" "$out"/razgadka_*
mkdir -p "$out/razgadka"
out=$(cd "$out" && pwd)
src=$out/razgadka
if git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
    # A file deleted but not yet committed is left out.
    (cd "$top" && git ls-files -z | tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xmf - -C "$src"
else
    (cd "$top" && tar --exclude='./build*' --exclude=./saves -cf - .) | tar -xmf - -C "$src"
fi

cd "$src"
if ! dpkg-buildpackage --no-sign -j"$jobs" >"$out/build.log" 2>&1; then
    tail -n 40 "$out/build.log" >&2
    echo "package.sh: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
    exit 1
fi
ls "$out"/razgadka_*.deb
