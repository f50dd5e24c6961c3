#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Run as root on a brand-new Debian beside the package zize_*.deb: installs it as a user would,
# runs zize from the PATH (the title screen, then the failure without a display, status 255),
# reads its manual page and desktop entry, removes it, and checks that nothing of it is left.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
fail() { echo "package check: $*" >&2; exit 1; }
step() { echo "== $*"; }

step "apt-get install ./zize_*.deb"
apt-get update -qq
apt-get install -y -qq ./zize_*.deb >/dev/null
[ "$(command -v zize)" = /usr/bin/zize ] || fail "zize is not /usr/bin/zize on the PATH"
mapfile -t files < <(dpkg -L zize | while read -r f; do [ -d "$f" ] || echo "$f"; done)

step "zize without a display"
printf '\n\t\t\t         R U V A\n\t\t\tVersion 7.4.0100  July 13,1996\n\n\nSyntax: Zize [options]\n%s%s' \
    'Press any key to enter the program. F1 for help within the program.' \
    $'\r\nBGI Error: Graphics not initialized (use \'initgraph\')\r\n\r\n' >/tmp/want
status=0
printf ab | env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER zize >/tmp/got 2>/tmp/err || status=$?
[ "$status" -eq 255 ] || fail "exit status $status, not 255"
cmp /tmp/want /tmp/got || fail "standard output is not the title screen and the failure: $(od -c /tmp/got | head)"
grep -q '^zize: no graphics window: ' /tmp/err || fail "standard error: $(cat /tmp/err)"

step "man zize"
apt-get install -y -qq --no-install-recommends man-db >/dev/null
[ "$(man -w zize)" = /usr/share/man/man1/zize.1.gz ] || fail "man -w zize: $(man -w zize 2>&1)"
page=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings zize 2>/tmp/man-warnings)
[ ! -s /tmp/man-warnings ] || fail "man warnings: $(cat /tmp/man-warnings)"
grep -q '^zize 1\.0\.0 ' <<<"$page" || fail "the manual page's footer does not name zize 1.0.0"
grep -q '^EXIT STATUS' <<<"$page" || fail "the manual page has no EXIT STATUS"

step "the desktop entry"
apt-get install -y -qq --no-install-recommends desktop-file-utils >/dev/null
entry=/usr/share/applications/zize.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate"
{ grep -qx 'Exec=zize' "$entry" && grep -qx 'Icon=zize' "$entry"; } || fail "Exec or Icon lines wrong"
for size in 64 128 256; do
    [ -f /usr/share/icons/hicolor/${size}x${size}/apps/zize.png ] || fail "no ${size}x${size} icon"
done

step "apt-get purge zize"
apt-get purge -y -qq --autoremove zize >/dev/null
if dpkg-query -W -f='${Status}' zize 2>/dev/null | grep -q installed; then fail "still installed"; fi
for f in "${files[@]}"; do [ ! -e "$f" ] || fail "left behind: $f"; done
[ ! -e /usr/share/doc/zize ] || fail "left behind: /usr/share/doc/zize"
! command -v zize >/dev/null || fail "zize is still on the PATH"
echo "package check: installed, ran, read and removed cleanly"
