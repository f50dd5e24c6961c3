#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks the code's form: every C++ and C file against .clang-format, the shell scripts and the
# Python code with their linters (shellcheck; flake8, set up in .flake8). Prints each finding and
# fails when there is any. Run by scripts/test.sh.
set -uo pipefail
cd "$(dirname "$0")/.." || exit
status=0

# The web tests' Node packages (tests/web/node_modules) are not the project's code.
mapfile -t sources < <(find src tests bench fuzz tools -path '*/node_modules' -prune -o -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | sort)
clang-format --dry-run --Werror "${sources[@]}" || { echo "lint: clang-format: run clang-format -i on the files named"; status=1; }

mapfile -t scripts < <(find scripts .ci -type f | sort)
shellcheck "${scripts[@]}" || status=1

flake8 tests tools bench || status=1

[ $status -eq 0 ] && echo "lint: clean (${#sources[@]} C++ and C files, ${#scripts[@]} shell scripts, the Python code)"
exit $status
