#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs COMMAND (default: the test command, bash scripts/test.sh) as root in a clean clone of the HEAD
# of the git checkout it is started in, on a brand-new minimal Debian 12: a chroot made with mmdebstrap from this machine's
# own apt sources, with nothing that was installed here by hand. It shows whether the README's
# commands set everything up from nothing.
#
#   scripts/fresh-debian.sh                                    # bash scripts/test.sh
#   scripts/fresh-debian.sh 'printf ab | bash scripts/run.sh'
#
# Needs root, or sudo without a password. Commit first: only HEAD is cloned. The base system is made
# once and kept in $ZIZE_FRESH_CACHE (default /var/tmp/zize-fresh-debian), with every package
# downloaded inside, so that later runs download nothing again, and the Windows build's libraries
# in $ZIZE_FRESH_CACHE/windows, seen inside as /var/tmp/zize-windows; each run starts from a new copy of
# the base, removed afterwards (ZIZE_FRESH_KEEP=1 keeps it). CI is passed on when it is set.
#
# Exit status: the command's; 125 when no fresh system could be made (no root, mmdebstrap missing
# and not installable, apt sources unreachable), with one line on standard error saying why.
set -uo pipefail
cannot() { echo "fresh-debian: no fresh Debian 12 can be made here: $*" >&2; exit 125; }

top=$(git rev-parse --show-toplevel 2>/dev/null) || cannot "not in a git checkout"
if [ "$(id -u)" -ne 0 ]; then
    sudo -n true 2>/dev/null || cannot "needs root or sudo without a password"
    exec sudo -n env ZIZE_FRESH_CACHE="${ZIZE_FRESH_CACHE:-}" ZIZE_FRESH_KEEP="${ZIZE_FRESH_KEEP:-}" \
        CI="${CI:-}" "$0" "$@"
fi
cache=${ZIZE_FRESH_CACHE:-/var/tmp/zize-fresh-debian}
base=$cache/bookworm
debs=$cache/archives
command=${*:-bash scripts/test.sh}
mkdir -p "$debs" || cannot "cannot write $cache"

# This machine's Debian sources: the files whose packages are signed by Debian's own keys (or that
# name no key), as the fresh system has only those keys.
debian_sources() {
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        grep -iqE 'signed-by' "$f" && grep -iE 'signed-by' "$f" | grep -qv 'debian-archive-keyring' && continue
        echo "$f"
    done
}

make_base() {
    if ! command -v mmdebstrap >/dev/null; then
        echo "fresh-debian: installing mmdebstrap"
        { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq mmdebstrap; } \
            >"$cache/install.log" 2>&1 || cannot "mmdebstrap is missing and could not be installed (see $cache/install.log)"
    fi
    local sources
    mapfile -t sources < <(debian_sources)
    [ ${#sources[@]} -gt 0 ] || cannot "this machine has no Debian apt sources"
    echo "fresh-debian: making a minimal Debian 12 in $base"
    rm -rf "$base.new"
    # "required": an installed minimal system; git and certificates to clone and fetch with.
    mmdebstrap --variant=required --include=ca-certificates,git bookworm "$base.new" "${sources[@]}" \
        >"$cache/mmdebstrap.log" 2>&1 || cannot "mmdebstrap failed (see $cache/mmdebstrap.log)"
    rm -rf "$base" && mv "$base.new" "$base"
}

# Only one run at a time makes the base; runs side by side share it read-only.
exec 9>"$cache/lock"
flock 9
[ -x "$base/usr/bin/git" ] || make_base
flock -u 9

root=$(mktemp -d "$cache/run.XXXXXX")
# The Windows build's libraries (scripts/windows.sh) are kept across runs, as the packages are.
mounts=(proc sys dev dev/pts dev/shm tmp var/tmp/zize-windows)
# shellcheck disable=SC2317  # run by the trap
cleanup() {
    local i
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "$root/${mounts[$i]}" 2>/dev/null; done
    # Keep what this run downloaded for the next runs (hard links where the cache is on the same disk).
    cp -nl "$root"/var/cache/apt/archives/*.deb "$debs"/ 2>/dev/null ||
        cp -n "$root"/var/cache/apt/archives/*.deb "$debs"/ 2>/dev/null
    if [ "${ZIZE_FRESH_KEEP:-0}" = 1 ]; then echo "fresh-debian: kept $root"; else rm -rf --one-file-system "$root"; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
cp -a "$base/." "$root/"
# The packages downloaded by earlier runs; apt checks each against the index before it uses it.
cp -l "$debs"/*.deb "$root/var/cache/apt/archives/" 2>/dev/null ||
    cp "$debs"/*.deb "$root/var/cache/apt/archives/" 2>/dev/null
git clone -q "$top" "$root/root/project" || cannot "git clone of $top failed"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null
# The certificate authorities this machine trusts, so that the chroot reaches a registry over TLS
# (npm's, for the web page's tests) as the machine does; kept if the bundle is made again there.
cp /etc/ssl/certs/ca-certificates.crt "$root/etc/ssl/certs/ca-certificates.crt" 2>/dev/null
cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/" 2>/dev/null
# /dev is this machine's, its submounts the chroot's own (private, so that none reaches the machine's /dev).
if ! { mount -t proc proc "$root/proc" && mount -t sysfs sys "$root/sys" && mount --bind /dev "$root/dev" &&
        mount --make-private "$root/dev" && mount --bind /dev/pts "$root/dev/pts" &&
        mount -t tmpfs shm "$root/dev/shm" && mount -t tmpfs tmp "$root/tmp" &&
        mkdir -p "$cache/windows" "$root/var/tmp/zize-windows" &&
        mount --bind "$cache/windows" "$root/var/tmp/zize-windows"; }; then
    cannot "the chroot's mounts failed"
fi

echo "fresh-debian: $command   (in a clean clone of $(git -C "$top" rev-parse --short HEAD) on a fresh Debian 12)"
env=(HOME=/root LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin)
[ -n "${TERM:-}" ] && env+=(TERM="$TERM")
[ -n "${CI:-}" ] && env+=(CI="$CI")
chroot "$root" /usr/bin/env -i "${env[@]}" bash -c "cd /root/project && $command"
status=$?
echo "fresh-debian: exit status $status"
exit $status
