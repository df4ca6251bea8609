#!/bin/bash
# Installs the package with apt on a fresh Debian 12 made with debootstrap,
# runs `razgadka --version` from PATH there, then starts the game from PATH in
# an X server of ours (Xvfb out here, its socket bound into the new system)
# and reads the main screen off its window. Needs root, debootstrap and the
# Debian mirror; not part of `make check`.
#   chroot.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "${1:?usage: chroot.sh PACKAGE.deb}")
e2e=$(realpath "$(dirname "$0")/../e2e")
PY=/usr/bin/python3
[ -x "$PY" ] || PY=python3
export PYTHONDONTWRITEBYTECODE=1  # no __pycache__ in the source tree
root=$(mktemp -d /tmp/razgadka-deb12-XXXXXX)
xvfb=""
game=""

cleanup() {
    [ -n "$game" ] && kill "$game" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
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
in_root() { chroot "$root" env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games HOME=/root "$@"; }

echo "apt install $(basename "$deb")"
in_root sh -c "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y /tmp/$(basename "$deb")" \
    >"$root/apt.log" 2>&1 || { tail -n 20 "$root/apt.log"; echo "FAIL: apt install"; exit 1; }
# shellcheck disable=SC2016  # expanded inside the new system
in_root sh -ec 'echo "from PATH: $(command -v razgadka)"; razgadka --version'

# ---- the game in a window ----
for n in $(seq $((100 + RANDOM % 100)) 400); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
        xdpyinfo -display ":$n" >/dev/null 2>&1 && break
        sleep 0.05
    done
    xdpyinfo -display ":$n" >/dev/null 2>&1 && break
    kill "$xvfb" 2>/dev/null || true
    xvfb=""
done
[ -n "$xvfb" ] || { echo "FAIL: no X server could be started"; exit 1; }
export DISPLAY=":$n"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

in_root DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy sh -c 'cd /tmp && exec razgadka --scale 1' \
    >"$root/game.out" 2>&1 &
game=$!
wid=""
for _ in $(seq 250); do
    wid=$(xdotool search --name '^razgadka' 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
    kill -0 "$game" 2>/dev/null || break
    sleep 0.02
done
[ -n "$wid" ] || { echo "FAIL: no window"; cat "$root/game.out"; exit 1; }
"$PY" "$e2e/mainscreen.py" "$wid" 0 10
cmp -s "$root/root/.local/share/razgadka/help.txt" "$root/usr/share/games/razgadka/help.txt" ||
    { echo "FAIL: the help was not put into the drive-A folder"; exit 1; }
echo "PASS: the help is copied from /usr/share/games/razgadka"
echo PASS
