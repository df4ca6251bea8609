#!/bin/sh
# Installs the Debian packages the build, the game and the tests need.
# On a machine that has them all it only asks dpkg and returns.
set -eu

PACKAGES="g++ make cmake pkg-config libsdl2-dev zlib1g-dev libpng-dev console-data \
libgtest-dev libbenchmark-dev \
xvfb xauth xdotool x11-apps x11-utils x11-xserver-utils x11-xkb-utils imagemagick python3 \
openbox weston \
dpkg-dev file desktop-file-utils appstream \
clang libclang-rt-14-dev"

installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' $PACKAGES 2>/dev/null | awk '$2 == "installed" { print $1 }' || true)
missing=""
for p in $PACKAGES; do
    case " $(echo $installed) " in *" $p "*) ;; *) missing="$missing $p" ;; esac
done
[ -z "$missing" ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "razgadka needs these Debian packages (or your system's equivalents):" >&2
    echo " $PACKAGES" >&2
    echo "missing:$missing" >&2
    exit 1
fi

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "Installing:$missing"
$SUDO apt-get update -qq
# console-data asks about keymaps otherwise.
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
