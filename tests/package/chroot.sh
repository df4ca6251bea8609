#!/bin/bash
# Installs the package on a clean Debian 12 made with debootstrap, and runs
# `razgadka --version` from PATH there. Needs root and the Debian mirror.
#   chroot.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
root=$(mktemp -d /tmp/razgadka-deb12-XXXXXX)
cleanup() { umount "$root/proc" 2>/dev/null || true; rm -rf "$root"; }
trap cleanup EXIT
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$root.log" 2>&1 ||
    { tail "$root.log"; exit 1; }
rm -f "$root.log"
cp "$deb" "$root/tmp/"
mount --bind /proc "$root/proc"
chroot "$root" /bin/sh -ec "
    apt-get update -qq
    apt-get install -y -qq /tmp/$(basename "$deb") >/dev/null
    command -v razgadka
    razgadka --version"
echo PASS
