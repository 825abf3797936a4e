#!/usr/bin/env bash
# Sets up, builds and runs on Debian 12.
#   bash tools/dev.sh run Kestrum    (or Vardel)   build and start a program (needs a
#                                                  desktop session)
#   bash tools/dev.sh test                         build and run every test
#   bash tools/dev.sh package                      build the .deb, check it with lintian,
#                                                  print its path as the last line
#   bash tools/dev.sh bench [PAIRS]                build and print the performance table
#   bash tools/dev.sh sanitize                     build everything with AddressSanitizer
#                                                  and UndefinedBehaviorSanitizer in
#                                                  build-sanitize/ and run every test
#   bash tools/dev.sh windows                      cross-build for Windows, test under
#                                                  Wine, build and check the installer
# Installs only what is missing and rebuilds only what changed. JOBS=N limits
# the cores that builds and tests use (default: all).
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build"
jobs=${JOBS:-$(nproc)}
case "$jobs" in
'' | *[!0-9]* | 0) echo "JOBS must be a whole number of cores, like JOBS=4 (it is \"$jobs\")" >&2; exit 2 ;;
esac

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libgtest-dev libfontconfig-dev
          librsvg2-bin icoutils libgdk-pixbuf2.0-bin
          fonts-liberation fonts-wine fonts-noto-core fonts-hosny-amiri fonts-dejavu-core
          qt6-translations-l10n libxlsxwriter-dev libminizip-dev zlib1g-dev)
test_packages=(locales-all strace desktop-file-utils appstream poppler-utils)
package_packages=(dpkg-dev file lintian)
bench_packages=(time)
windows_packages=(g++-mingw-w64-x86-64-posix wine64 wine nsis xvfb xauth x11-utils imagemagick python3
                  dpkg-dev file googletest qt6-base-dev-tools xdotool xclip libz-mingw-w64-dev)

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || {
            echo "Installing ${missing[*]} needs root and there is no sudo: run it as root, su -c 'bash $top/tools/dev.sh ${args[*]}'" >&2
            exit 1
        }
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Builds everything, or only the targets named.
build_all() {
    [ -f "$build/build.ninja" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake --build "$build" --parallel "$jobs" "${targets[@]}"
}

args=("$@")
case "${1:-}" in
run)
    program="${2:-Kestrum}"
    case "$program" in
    Kestrum) exe="$build/ratio_calculator/forms/Kestrum" ;;
    Vardel) exe="$build/bar_workbench/forms/Vardel" ;;
    *) echo "usage: $0 run Kestrum|Vardel" >&2; exit 2 ;;
    esac
    # A window needs a desktop session; say so before installing or building.
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
        echo "$program needs a desktop session (no DISPLAY or WAYLAND_DISPLAY here): run this from a terminal on the desktop." >&2
        exit 1
    fi
    install_missing "${packages[@]}"
    build_all "$program"
    exec "$exe"
    ;;
test)
    install_missing "${packages[@]}" "${test_packages[@]}"
    build_all
    ctest --test-dir "$build" --output-on-failure --parallel "$jobs"
    ;;
package)
    install_missing "${packages[@]}" "${package_packages[@]}"
    build_all
    rm -rf "$build/packages"
    (cd "$build" && cpack -G DEB -B "$build/packages")
    debs=("$build"/packages/*.deb)
    [ -f "${debs[0]}" ] || { echo "no .deb was made" >&2; exit 1; }
    lintian --fail-on error "${debs[0]}"
    echo "${debs[0]}"
    ;;
sanitize)
    install_missing "${packages[@]}" "${test_packages[@]}"
    sbuild="$top/build-sanitize"
    # Any finding stops the program, so the test that met it fails.
    flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    # A build made with other flags starts afresh.
    grep -qxF "CMAKE_CXX_FLAGS:STRING=$flags" "$sbuild/CMakeCache.txt" 2>/dev/null || rm -rf "$sbuild"
    [ -f "$sbuild/build.ninja" ] ||
        cmake -S "$top" -B "$sbuild" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
              -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
              -DCMAKE_MODULE_LINKER_FLAGS="$flags"
    cmake --build "$sbuild" --parallel "$jobs"
    ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    LSAN_OPTIONS="suppressions=$top/tools/sanitize/lsan.supp:print_suppressions=0" \
        ctest --test-dir "$sbuild" --output-on-failure --parallel "$jobs"
    ;;
bench)
    install_missing "${packages[@]}" "${bench_packages[@]}"
    build_all
    bash "$top/bench/bench.sh" "$build" "${2:-31}"
    ;;
windows)
    install_missing "${packages[@]}" "${test_packages[@]}" "${windows_packages[@]}"
    qt=$(QT_BUILD_JOBS=${QT_BUILD_JOBS:-$jobs} bash "$top/tools/windows/qt.sh" | tail -1)
    wbuild="$top/build-windows"
    toolchain="$qt/lib/cmake/Qt6/qt.toolchain.cmake"
    # A build made against another Qt starts afresh.
    if ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$wbuild/CMakeCache.txt" 2>/dev/null; then
        rm -rf "$wbuild"
    fi
    xlsxwriter=$(XLSX_BUILD_JOBS=$jobs bash "$top/tools/windows/xlsxwriter.sh" | tail -1)
    [ -f "$wbuild/build.ninja" ] ||
        cmake -S "$top" -B "$wbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
              -DXLSXWRITER_ROOT="$xlsxwriter"
    # A build made before (or against another) libxlsxwriter takes this one.
    grep -qxF "XLSXWRITER_ROOT:PATH=$xlsxwriter" "$wbuild/CMakeCache.txt" ||
        cmake "$wbuild" -DXLSXWRITER_ROOT="$xlsxwriter" -UXLSXWRITER_LIBRARY -UXLSX_UNZIP_LIBRARY
    cmake --build "$wbuild" --parallel "$jobs"
    ctest --test-dir "$wbuild" --output-on-failure --parallel "$jobs"
    rm -rf "$wbuild/package"
    (cd "$wbuild" && cpack -B "$wbuild/package" >/dev/null)
    installer=$(ls "$wbuild"/package/*.exe)
    bash "$top/tools/windows/check.sh" "$installer" "$wbuild/check"
    echo "$installer"
    ;;
*)
    echo "usage: $0 run Kestrum|Vardel | $0 test | $0 package | $0 sanitize | $0 bench [PAIRS] | $0 windows" >&2
    exit 2
    ;;
esac
