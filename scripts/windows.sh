#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds zize for 64-bit Windows with Debian's mingw-w64, installing what is missing: one zize.exe
# that needs only Windows' own DLLs, and build/windows/zize-<version>-windows-x86_64.zip with it,
# its README.txt, LICENSE.txt, LIBRARIES.txt and README.md. With --test it then runs the tests under
# wine: the unit tests, the zip's contents and the whole program in a console and its window under
# Xvfb.
#
# Debian packages no SDL2, zlib or libpng for mingw, so their Debian sources are built, static,
# into a cache keyed by the sources' versions: $ZIZE_WINDOWS_CACHE (default /var/tmp/zize-windows),
# where a later run finds them and builds nothing again. The sources come from this machine's own
# Debian mirrors with the security suite's updates, the versions apt gives the Linux build, through
# a deb-src list kept in the cache (the system's apt sources are not changed).
set -euo pipefail
cd "$(dirname "$0")/.."
test=0
case ${1:-} in
--test) test=1 ;;
"") ;;
*) echo "usage: scripts/windows.sh [--test]" >&2; exit 2 ;;
esac
start=$SECONDS
scripts/deps.sh "$([ $test -eq 1 ] && echo test || echo windows)"
jobs=${ZIZE_BUILD_JOBS:-$(nproc)}
top=$PWD
toolchain=$top/cmake/toolchains/mingw-w64-x86_64.cmake
cache=${ZIZE_WINDOWS_CACHE:-/var/tmp/zize-windows}
build=$top/build/windows
mkdir -p "$cache"

# A private apt configuration that reads source indexes only, from this machine's Debian mirrors:
# the suites of its release, of that release's updates and of its security updates.
apt_options=(-o "Dir::Etc::SourceList=$cache/apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent
             -o "Dir::State::Lists=$cache/apt/lists" -o "Dir::Cache=$cache/apt/cache"
             -o Dir::State::Status=/var/lib/dpkg/status)
[ "$(id -u)" -ne 0 ] || apt_options+=(-o APT::Sandbox::User=root)
source_list() {
    local codename
    codename=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
    # shellcheck disable=SC2016  # apt's own fields
    apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' 'Origin: Debian' |
        sort -u | while read -r uri release; do
        case $release in
        "$codename" | "$codename-updates" | "$codename-security")
            echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $release main" ;;
        esac
    done
}
update_sources() {
    mkdir -p "$cache/apt/lists/partial" "$cache/apt/cache/archives/partial"
    source_list >"$cache/apt/sources.list"
    [ -s "$cache/apt/sources.list" ] || { echo "windows: this machine has no Debian apt sources" >&2; exit 1; }
    # Only what changed on the mirror is fetched again; without the mirror, the lists fetched before
    # still name the versions.
    apt-get "${apt_options[@]}" update -qq >"$cache/apt/update.log" 2>&1 ||
        echo "windows: the mirror's source lists could not be fetched (see $cache/apt/update.log)" >&2
}

# One run at a time reads the lists and builds the libraries; a run that finds them built only
# reads them.
exec 9>"$cache/lock"
flock 9
# The source package apt would fetch for each library: its .dsc names the version.
sources=(libsdl2 zlib libpng1.6)
update_sources
key=""
for s in "${sources[@]}"; do
    dsc=$(apt-get "${apt_options[@]}" source --print-uris -qq "$s" | awk '$2 ~ /\.dsc$/ {print $2; exit}')
    [ -n "$dsc" ] || { echo "windows: no Debian source for $s" >&2; exit 1; }
    key+="${dsc%.dsc} "
done
libs_key() {
    # The compiler and the way they are built are part of the key: either changed builds them again.
    echo "$key$(x86_64-w64-mingw32-gcc-posix -dumpfullversion) $(declare -f build_libraries libraries_text |
        sha256sum | cut -c1-16)"
}

# What the zip says of the libraries linked in, in Windows' line endings: each source package with
# its Debian version (from its .dsc, epoch included), the library it gives and that library's licence.
libraries_text() {
    local s version what
    printf '%s\r\n' "zize.exe has these libraries linked in, built for it from the Debian 12 sources" \
        "named (with their security updates):" ""
    for s in "${sources[@]}"; do
        version=$(sed -n 's/^Version: //p' "$1/${s}_"*.dsc)
        case $s in
        libsdl2) what="SDL2, the window (zlib licence)" ;;
        zlib) what="zlib, the compression of PNG files (zlib licence)" ;;
        libpng1.6) what="libpng, the PNG files Print Screen saves (libpng licence)" ;;
        esac
        printf '%-10s %-26s %s\r\n' "$s" "$version" "$what"
    done
}

build_libraries() {
    local work prefix
    work=$(mktemp -d "$cache/work.XXXXXX")
    prefix=$work/prefix
    (cd "$work" && apt-get "${apt_options[@]}" source -qq "${sources[@]}" >source.log 2>&1) ||
        { cat "$work/source.log" >&2; exit 1; }
    local cross=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
                 -DCMAKE_PREFIX_PATH="$prefix" -G "Unix Makefiles")
    echo "windows: building zlib, libpng and SDL2 for Windows from their Debian sources"
    # Debian's zlib source has no win32/ folder, so only the static library is built.
    cmake -S "$work"/zlib-*/ -B "$work/zlib" "${cross[@]}" >"$work/zlib.log"
    cmake --build "$work/zlib" -j"$jobs" --target zlibstatic >>"$work/zlib.log"
    mkdir -p "$prefix/include" "$prefix/lib"
    cp "$work"/zlib-*/zlib.h "$work/zlib/zconf.h" "$prefix/include/"
    cp "$work/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
    cmake -S "$work"/libpng1.6-*/ -B "$work/png" "${cross[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
          >"$work/png.log" 2>&1
    cmake --build "$work/png" -j"$jobs" >>"$work/png.log"
    cmake --install "$work/png" >>"$work/png.log"
    # The window needs SDL's video, events, renderers, threads and timers; not its sound, game
    # controllers, sensors or the rest.
    local part without=()
    for part in AUDIO JOYSTICK HAPTIC HIDAPI SENSOR POWER LOCALE MISC FILESYSTEM; do without+=("-DSDL_$part=OFF"); done
    cmake -S "$work"/libsdl2-*/ -B "$work/sdl" "${cross[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
          "${without[@]}" >"$work/sdl.log"
    cmake --build "$work/sdl" -j"$jobs" >>"$work/sdl.log"
    cmake --install "$work/sdl" >>"$work/sdl.log"
    libraries_text "$work" >"$prefix/LIBRARIES.txt"
    libs_key >"$prefix/versions"
    rm -rf "$libs" && mv "$prefix" "$libs"
    rm -rf "$work"
}

libs=$cache/libs-$(libs_key | sha256sum | cut -c1-16)
[ -f "$libs/versions" ] || build_libraries
flock -u 9
echo "windows: libraries $(tr ' ' '\n' <"$libs/versions" | head -3 | tr '\n' ' ')($((SECONDS - start)) s in)"

tests=(-DZIZE_TESTS=OFF)
if [ $test -eq 1 ]; then
    # The Linux build the tests compare with: its zize_replay and zize, built where the test
    # command builds them (nothing to do when it just has).
    host=$top/build/release
    [ -f "$host/CMakeCache.txt" ] || cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$host" -j"$jobs" --target zize zize_replay >/dev/null
    tests=(-DZIZE_TESTS=ON -DCMAKE_CROSSCOMPILING_EMULATOR="$top/tests/windows/wine.sh" -DZIZE_HOST_BUILD="$host")
fi
# A build configured with other libraries keeps where it found those in its cache, and would link
# them still: it is configured afresh.
fresh=()
if [ -f "$build/CMakeCache.txt" ] &&
        grep -oE "$cache/libs-[0-9a-f]+" "$build/CMakeCache.txt" | sort -u | grep -qvxF "$libs"; then
    fresh=(--fresh)
fi
cmake "${fresh[@]}" -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_PREFIX_PATH="$libs" -DZIZE_LIBRARIES_FILE="$libs/LIBRARIES.txt" -DZIZE_BENCH=OFF "${tests[@]}" >/dev/null
cmake --build "$build" -j"$jobs"
(cd "$build" && cpack -G ZIP >/dev/null)
zip=$(ls "$build"/zize-*-windows-x86_64.zip)
# One program that needs only Windows' own DLLs.
x86_64-w64-mingw32-objdump -p "$build/zize.exe" | awk '/DLL Name:/ {print $3}' | sort -f >"$build/dlls"
if grep -viE '^(advapi32|gdi32|imm32|kernel32|msvcrt|ole32|oleaut32|setupapi|shell32|user32|version|winmm)\.dll$' \
        "$build/dlls"; then
    echo "windows: zize.exe needs the DLLs above, which are not Windows' own" >&2
    exit 1
fi
echo "windows: built $zip, zize.exe $(stat -c %s "$build/zize.exe") bytes, the zip $(stat -c %s "$zip") ($((SECONDS - start)) s in)"
if [ $test -eq 1 ]; then
    (cd "$build" && ctest --output-on-failure -j"${ZIZE_JOBS:-2}")
    echo "windows: tested ($((SECONDS - start)) s in)"
fi
