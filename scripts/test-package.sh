#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Makes the Debian package (scripts/package.sh) and checks it on a brand-new Debian 12:
# tests/package/check_installed.sh installs it with apt-get, runs zize from the PATH, reads its
# manual page and desktop entry, and removes it. Needs root (the fresh system is a chroot).
#
# ZIZE_FRESH_DEBIAN names the command that runs a command as root on a fresh Debian 12, in a clean
# clone of the git checkout it is started in. That checkout is a scratch one holding only the
# package and the check, so nothing of the source tree or of this machine helps the package.
set -euo pipefail
cd "$(dirname "$0")/.."
fresh=${ZIZE_FRESH_DEBIAN:-$PWD/scripts/fresh-debian.sh}
[ -x "$fresh" ] || { echo "test-package: no fresh-system command at $fresh" >&2; exit 2; }
start=$SECONDS
deb=$(scripts/package.sh | tail -n 1)
echo "test-package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

stage=$(mktemp -d /tmp/zize-package-test.XXXXXX)
trap 'rm -rf "$stage"' EXIT
cp "$deb" tests/package/check_installed.sh "$stage/"
git -C "$stage" init -q
git -C "$stage" add .
git -C "$stage" -c user.name=zize -c user.email=zize@localhost commit -q -m "the package and its check"
(cd "$stage" && "$fresh" 'bash check_installed.sh' </dev/null)
echo "test-package: passed in $((SECONDS - start)) s"
