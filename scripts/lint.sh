#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks the code's form: every C++ and C file against .clang-format, the shell scripts, the Python
# code and the JavaScript with their linters (shellcheck; flake8, set up in .flake8; ESLint, set up
# in tools/lint). Prints each finding and fails when there is any. Run by scripts/test.sh.
set -uo pipefail
cd "$(dirname "$0")/.." || exit
status=0

# The web tests' Node packages (tests/web/node_modules) are not the project's code.
mapfile -t sources < <(find src tests bench fuzz tools -path '*/node_modules' -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | sort)
clang-format --dry-run --Werror "${sources[@]}" || { echo "lint: clang-format: run clang-format -i on the files named"; status=1; }

mapfile -t scripts < <({ find scripts .ci -type f; git ls-files '*.sh'; } | sort -u)
shellcheck "${scripts[@]}" || status=1

flake8 tests tools bench src || status=1

# ESLint from tools/lint's lock file, installed there again only when the lock file changed.
if ! cmp -s tools/lint/package-lock.json tools/lint/node_modules/.zize-lock 2>/dev/null; then
    if [ -z "${NODE_EXTRA_CA_CERTS:-}" ] && [ -f /etc/ssl/certs/ca-certificates.crt ]; then
        export NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt
    fi
    (cd tools/lint && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.zize-lock) ||
        status=1
fi
mapfile -t javascript < <(git ls-files '*.js' '*.mjs' | grep -v '^tools/lint/' | sort)
tools/lint/node_modules/.bin/eslint -c tools/lint/eslint.config.mjs "${javascript[@]}" || status=1

[ $status -eq 0 ] &&
    echo "lint: clean (${#sources[@]} C++ and C files, ${#scripts[@]} shell scripts, the Python code, ${#javascript[@]} JavaScript files)"
exit $status
