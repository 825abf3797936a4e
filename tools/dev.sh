#!/usr/bin/env bash
# Sets up, builds and runs on Debian 12.
#   bash tools/dev.sh run Kestrum    (or Vardel)   build and start a program
#   bash tools/dev.sh test                         build and run every test
# Installs only what is missing and rebuilds only what changed.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$top/build"

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libgtest-dev librsvg2-bin icoutils
          fonts-liberation fonts-wine fonts-noto-core fonts-hosny-amiri fonts-dejavu-core)
test_packages=(locales-all strace)

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_all() {
    [ -f "$build/build.ninja" ] || cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$build" --parallel
}

case "${1:-}" in
run)
    program="${2:-Kestrum}"
    case "$program" in
    Kestrum) exe="$build/ratio_calculator/forms/Kestrum" ;;
    Vardel) exe="$build/bar_workbench/forms/Vardel" ;;
    *) echo "usage: $0 run Kestrum|Vardel" >&2; exit 2 ;;
    esac
    install_missing "${packages[@]}"
    build_all
    exec "$exe"
    ;;
test)
    install_missing "${packages[@]}" "${test_packages[@]}"
    build_all
    ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
    ;;
*)
    echo "usage: $0 run Kestrum|Vardel | $0 test" >&2
    exit 2
    ;;
esac
