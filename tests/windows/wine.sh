#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs a Windows program under wine, in the tests' own wine prefix (WINEPREFIX, made at the first
# run), quietly: CTest's emulator for the Windows build. With no program, only makes the prefix.
set -euo pipefail
export WINEPREFIX=${WINEPREFIX:?WINEPREFIX names the tests\' wine prefix}
export WINEDEBUG=${WINEDEBUG:--all}
# No .NET or HTML engine to install into the prefix.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    # Keys typed into a window reach it only when wine does not take the focus itself.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /d N /f >/dev/null 2>&1
    wineserver -w
fi
[ $# -eq 0 ] || exec wine "$@"
