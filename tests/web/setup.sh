#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Before the web page's tests: the page built into the folder given, and the tests' Node packages
# installed from the lock file (again only when the lock file changed).
set -euo pipefail
cd "$(dirname "$0")"
# Node trusts the certificate authorities the system trusts, as the rest of the system does.
if [ -z "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f /etc/ssl/certs/ca-certificates.crt ]; then
    export NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt
fi
if ! cmp -s package-lock.json node_modules/.zize-lock 2>/dev/null; then
    npm ci --no-audit --no-fund
    cp package-lock.json node_modules/.zize-lock
fi
exec ../../scripts/web.sh --out "$1"
