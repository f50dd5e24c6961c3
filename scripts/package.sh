#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian package of the viewer (installing what is missing): a release build in
# build/package, packaged by CPack under /usr, with its dependencies found by dpkg-shlibdeps.
# Prints the package's path, build/package/zize_<version>_<arch>.deb. JOBS limits the parallel build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DZIZE_TESTS=OFF -DZIZE_BENCH=OFF -DZIZE_FUZZ=OFF >/dev/null
cmake --build build/package -j"${JOBS:-$(nproc)}" >/dev/null
(cd build/package && cpack -G DEB >/dev/null)
ls "$PWD"/build/package/zize_*.deb
