#!/bin/bash
# How long `make check` takes a newcomer, and how long it stays silent: a
# fresh Debian 12 (debootstrap minbase, with only git and make added), a
# fresh clone of a branch, `make check` in a terminal, every line of its
# output stamped. Prints the total time and the longest silences, each with
# the line before it; the stamped log is kept. Needs root, debootstrap and
# the Debian mirror; about an hour. Not part of `make check`.
#   measure_check.sh [BRANCH] [JOBS] [LOG]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
branch=${1:-$(git -C "$here" rev-parse --abbrev-ref HEAD)}
jobs=${2:-4}
log=$(realpath -m "${3:-measure-check.log}")
PY=/usr/bin/python3
[ -x "$PY" ] || PY=python3
# Outside /tmp, which is bound into it: a walk of /tmp never enters it.
root=$(mktemp -d /var/tmp/measure-check-XXXXXX)

# /tmp is this machine's: the X servers the tests start see the displays
# other X servers here have taken (their sockets share one network).
# shellcheck disable=SC2317  # run by the trap
cleanup() {
    for m in tmp dev sys proc; do
        mountpoint -q "$root/$m" && umount -R "$root/$m"
    done
    # Never delete through a mount that is still there.
    if grep -qF " $root/" /proc/mounts; then
        echo "measure_check.sh: something is still mounted in $root; left in place" >&2
        return
    fi
    rm -rf "$root"
}
trap cleanup EXIT

command -v debootstrap >/dev/null || apt-get install -y -qq debootstrap >/dev/null
echo "debootstrap bookworm (minbase) into $root"
debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >"$log.debootstrap" 2>&1 ||
    { tail "$log.debootstrap"; exit 1; }
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Nothing that is mounted or unmounted in there reaches this machine.
mount --bind /proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount --bind /tmp "$root/tmp"
mount --make-slave "$root/tmp"
# No service is started by a package's scripts in there.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
# The trust this machine has for the registries, as every machine here has
# it: its own CA certificates (into the system's bundle when ca-certificates
# comes with git) and npm's setting that reads that bundle.
if [ -d /usr/local/share/ca-certificates ]; then
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi
for f in /etc/npmrc /usr/etc/npmrc; do
    [ -f "$f" ] || continue
    mkdir -p "$root$(dirname "$f")"
    cp "$f" "$root$f"
done
in_root() { chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=xterm "$@"; }
echo "apt-get install git make"
in_root sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq git make ca-certificates' >/dev/null
git clone -q --branch "$branch" "file://$here" "$root/root/razgadka"
echo "make check JOBS=$jobs in a fresh clone of $branch ($(git -C "$root/root/razgadka" rev-parse --short HEAD)); the log in $log"

# The output as a terminal shows it: every line, and every \r of a
# progress line, stamped; the silences between them measured.
set +e
script -qfec "chroot $root env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TERM=xterm \
    sh -c 'cd /root/razgadka && make check JOBS=$jobs'" /dev/null </dev/null | "$PY" -u -c '
import os, sys, time
log = open(sys.argv[1], "w", buffering=1)
start = last = time.monotonic()
gaps, line, before = [], b"", "(the start)"
while True:
    chunk = os.read(0, 65536)
    now = time.monotonic()
    if not chunk:
        break
    gaps.append((now - last, before))
    last = now
    for b in chunk:
        if b in b"\r\n":
            if line.strip():
                text = line.decode("utf-8", "replace")
                log.write("[%7.1f] %s\n" % (now - start, text))
                before = text[:150]
            line = b""
        else:
            line += bytes([b])
log.close()
total = time.monotonic() - start
print("total: %d min %d s" % (total // 60, total % 60))
print("longest silences:")
for gap, what in sorted(gaps, reverse=True)[:8]:
    print("  %6.1f s after: %s" % (gap, what))
' "$log"
status=${PIPESTATUS[0]}
set -e
echo "make check: status $status"
tail -n 30 "$log" | grep -E ' passed, [0-9]+ failed|Error|FAIL' || true
exit "$status"
