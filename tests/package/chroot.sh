#!/bin/bash
# Installs the package with apt on a fresh Debian 12 made with debootstrap,
# runs `razgadka --version` from PATH there, then starts the game from PATH in
# an X server of ours (Xvfb out here, its socket bound into the new system)
# and reads the main screen off its window. Needs root, debootstrap and the
# Debian mirror; not part of `make check`.
#   chroot.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "${1:?usage: chroot.sh PACKAGE.deb}")
HERE=$(realpath "$(dirname "$0")/../e2e")
root=$(mktemp -d /tmp/razgadka-deb12-XXXXXX)
WORK=$(mktemp -d)
# shellcheck source=tests/e2e/lib.sh
. "$HERE/lib.sh"

cleanup() {
    stop_all
    rm -rf "$WORK"
    for m in tmp/.X11-unix dev proc; do
        mountpoint -q "$root/$m" && umount "$root/$m"
    done
    # Never delete through a mount that is still there.
    for m in tmp/.X11-unix dev proc; do
        if mountpoint -q "$root/$m"; then
            echo "chroot.sh: $root/$m is still mounted; $root left in place" >&2
            return
        fi
    done
    rm -rf "$root" "$root.log"
}
trap cleanup EXIT

echo "debootstrap bookworm (minbase) into $root"
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$root.log" 2>&1 ||
    { tail "$root.log"; exit 1; }
cp "$deb" "$root/tmp/"
mount --bind /proc "$root/proc"
mount --bind /dev "$root/dev"
ROOT_ENV=(env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games HOME=/root)
in_root() { chroot "$root" "${ROOT_ENV[@]}" "$@"; }

echo "apt install $(basename "$deb")"
in_root sh -c "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y /tmp/$(basename "$deb")" \
    >"$root/apt.log" 2>&1 || { tail -n 20 "$root/apt.log"; echo "FAIL: apt install"; exit 1; }
# shellcheck disable=SC2016  # expanded inside the new system
in_root sh -ec 'echo "from PATH: $(command -v razgadka)"; razgadka --version'

# ---- the game in a window ----
start_xserver || exit 1
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

# The game from PATH in the new system, in its /tmp; start_game adds --scale 1.
# shellcheck disable=SC2016  # expanded inside the new system
GAME=(chroot "$root" "${ROOT_ENV[@]}" DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy sh -c 'cd /tmp && exec razgadka "$@"' sh)
start_game || exit 1
"$PY" "$HERE/mainscreen.py" "$WID" 0 10
cmp -s "$root/root/.local/share/razgadka/help.txt" "$root/usr/share/games/razgadka/help.txt" ||
    { echo "FAIL: the help was not put into the drive-A folder"; exit 1; }
echo "PASS: the help is copied from /usr/share/games/razgadka"
echo PASS
