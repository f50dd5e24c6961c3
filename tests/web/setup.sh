#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Before the web page's tests: the page built into the folder given, and the tests' Node packages
# installed from the lock file (again only when the lock file changed).
set -euo pipefail
cd "$(dirname "$0")"
if ! cmp -s package-lock.json node_modules/.zize-lock 2>/dev/null; then
    npm ci --no-audit --no-fund
    cp package-lock.json node_modules/.zize-lock
fi
exec ../../scripts/web.sh --out "$1"
