#!/usr/bin/env bash
# Builds libxlsxwriter for 64-bit Windows (mingw-w64) once, from Debian's own
# source package of the version the Linux build links, into a cache folder
# outside the work tree, as static libraries: libxlsxwriter with the minizip
# and locale-independent number formatting (dtoa) its source carries, zlib
# from libz-mingw-w64-dev, and the unzip half of that same minizip for
# reading workbooks. Prints the prefix as its last line.
#   bash tools/windows/xlsxwriter.sh
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
toolchain="$here/mingw-w64.cmake"
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/kestrum-vardel"

# The source version (a binary-only rebuild adds +bN to the package's).
version=$(dpkg-query -W -f='${source:Version}' libxlsxwriter-dev)
options=(-DBUILD_SHARED_LIBS=OFF -DUSE_DTOA_LIBRARY=ON -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
         -DCMAKE_BUILD_TYPE=Release)
key=$( { echo "$version"; printf '%s\n' "${options[@]}"; cat "$toolchain" "${BASH_SOURCE[0]}"; } | sha1sum | cut -c1-10)
prefix="$cache_root/xlsxwriter-${version%%-*}-mingw64-$key"

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi
mkdir -p "$cache_root"
exec 9>"$cache_root/xlsxwriter.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

# shellcheck source=deb-src.sh
source "$here/deb-src.sh"
ensure_deb_src libxlsxwriter "$version" libxlsxwriter-dev

work="$cache_root/xlsxwriter-build-$key"
log="$cache_root/xlsxwriter-build-$key.log"
echo "Building libxlsxwriter $version for Windows into $prefix (once; log: $log)" >&2
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$prefix/lib" "$prefix/include/minizip"
(
    cd "$work/src"
    apt-get source -qq "libxlsxwriter=$version"
) >"$log" 2>&1 || { tail -20 "$log" >&2; exit 1; }
src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'libxlsxwriter-*' | head -1)
# Under mingw the library takes the paths of the C library, which are in the
# ANSI code page; with its Windows branch it widens the UTF-8 names we give
# it, so that an Arabic file name works on every Windows.
sed -i '/^#ifdef __MINGW32__$/{N;N;/#undef _WIN32\n#endif/d}' "$src/src/packager.c" "$src/src/utility.c"
if grep -q '#undef _WIN32' "$src/src/packager.c" "$src/src/utility.c"; then
    echo "the mingw branch of libxlsxwriter's sources was not found as expected" >&2; exit 1
fi
# Its temporary files are made in the folder we name (UTF-8) through the C
# library's ANSI calls, which miss a folder named in Arabic on a Windows of
# another code page and fall back to the current folder: they open wide.
tmpfile="$src/third_party/tmpfileplus/tmpfileplus.c"
cat >"$work/wide.c" <<'WIDE'
#include <windows.h>
static wchar_t *lxw_widen(const char *s) {
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s, -1, NULL, 0);
    wchar_t *w = n > 0 ? malloc(sizeof(wchar_t) * n) : NULL;
    if (w && !MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s, -1, w, n)) { free(w); w = NULL; }
    return w;
}
static int lxw_wide_open(const char *path, int oflag, int pmode) {
    wchar_t *w = lxw_widen(path);
    int fd = w ? _wopen(w, oflag, pmode) : -1;
    free(w);
    return fd;
}
static int lxw_wide_is_dir(const char *path) {
    wchar_t *w = lxw_widen(path);
    DWORD a = w ? GetFileAttributesW(w) : INVALID_FILE_ATTRIBUTES;
    free(w);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
WIDE
sed -i -e "/^#include <io.h>\$/r $work/wide.c" -e 's/^#define OPEN_ _open$/#define OPEN_ lxw_wide_open/' \
    -e 's/if ((stat(path, &st) == 0) && (st.st_mode & S_IFDIR))/if (lxw_wide_is_dir(path))/' "$tmpfile"
grep -q '^static int lxw_wide_open' "$tmpfile" && grep -q '^#define OPEN_ lxw_wide_open$' "$tmpfile" &&
    grep -q 'if (lxw_wide_is_dir(path))' "$tmpfile" ||
    { echo "libxlsxwriter's tmpfileplus was not found as expected" >&2; exit 1; }
cp "$toolchain" "$prefix/mingw-w64.cmake"
(
    cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64.cmake" \
          -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}"
    cmake --build "$work/build" --parallel "${XLSX_BUILD_JOBS:-$(nproc)}"
    cmake --install "$work/build"
    # The unzip half of the minizip above (its ioapi and iowin32 are in
    # libxlsxwriter already).
    mz="$src/third_party/minizip"
    # Its widened paths open through minizip's iowin32, which its own build
    # leaves out under mingw: into the library with the rest.
    x86_64-w64-mingw32-gcc-posix -O2 -c "$mz/iowin32.c" -I"$mz" -o "$work/iowin32.o"
    x86_64-w64-mingw32-ar rs "$prefix/lib/libxlsxwriter.a" "$work/iowin32.o"
    x86_64-w64-mingw32-gcc-posix -O2 -c "$mz/unzip.c" -I"$mz" -o "$work/unzip.o"
    x86_64-w64-mingw32-ar rcs "$prefix/lib/libxlsx_unzip.a" "$work/unzip.o"
    cp "$mz/unzip.h" "$mz/ioapi.h" "$mz/iowin32.h" "$prefix/include/minizip/"
    cp "$src/License.txt" "$prefix/License.txt"
) >>"$log" 2>&1 || { tail -40 "$log" >&2; echo "libxlsxwriter build failed; log: $log" >&2; exit 1; }
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
