#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (mingw-w64) once, from Debian's own qtbase
# source package of the same version as the Linux build, into a cache folder
# outside the work tree. Prints the Qt prefix as its last line.
#   bash tools/windows/qt.sh
# A change of the Qt version, the options or the toolchain file builds anew.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
toolchain="$here/mingw-w64.cmake"
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/kestrum-vardel"

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
# Only the modules the programs and their tests use; everything else is left
# out to keep the build short.
options=(-release -shared -nomake examples -nomake tests
         -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
         -qt-host-path /usr
         -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz -qt-freetype
         -no-feature-tabletevent -no-opengl -no-dbus -no-feature-sql
         -no-feature-network -no-feature-concurrent -no-feature-xml
         -no-feature-vulkan)
key=$( { echo "$version"; printf '%s\n' "${options[@]}"; cat "$toolchain"; } | sha1sum | cut -c1-10)
prefix="$cache_root/qt-${version%%+*}-mingw64-$key"

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache_root"
exec 9>"$cache_root/qt.lock"
flock 9
if [ -f "$prefix/.complete" ]; then   # built by a run we waited for
    echo "$prefix"
    exit 0
fi

# shellcheck source=deb-src.sh
source "$here/deb-src.sh"
ensure_deb_src qt6-base "$version" qt6-base-dev

work="$cache_root/qt-build-$key"
log="$cache_root/qt-build-$key.log"
echo "Building Qt $version for Windows into $prefix (once; log: $log)" >&2
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$work/build" "$prefix"
(
    cd "$work/src"
    apt-get source -qq "qt6-base=$version"
) >"$log" 2>&1 || { tail -20 "$log" >&2; exit 1; }
src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
# The prefix keeps its own copy of the toolchain: Qt's qt.toolchain.cmake
# names it, and the work tree that started the build may be gone later.
cp "$toolchain" "$prefix/mingw-w64.cmake"
(
    cd "$work/build"
    "$src/configure" -prefix "$prefix" "${options[@]}" -- \
        -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64.cmake" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    cmake --build . --parallel "${QT_BUILD_JOBS:-$(nproc)}"
    cmake --install .
) >>"$log" 2>&1 || { tail -40 "$log" >&2; echo "Qt build failed; log: $log" >&2; exit 1; }
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
