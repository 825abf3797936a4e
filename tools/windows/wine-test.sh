#!/usr/bin/env bash
# Runs one cross-built test program under Wine (CTest's emulator for the
# Windows build):
#   wine-test.sh --root DIR [--path WINDIR]... -- program.exe [arguments]
# DIR holds the Wine prefixes; each WINDIR is a folder with DLLs it needs.
# Tests share one prefix per locale, display-less; with
# WINE_TEST_DISPLAY=own a test gets a prefix and an Xvfb display of its own,
# since tests on the real windows platform would steal each other's focus.
# With WINE_TEST_TEMP=NAME a test gets a prefix of its own whose temporary
# folder (TEMP and TMP) is NAME inside the usual one, and starts in a folder
# where nothing can be written (/proc), so that a temporary file made
# anywhere but there fails it.
set -euo pipefail

root= dll_path=
while [ $# -gt 0 ]; do
    case "$1" in
    --root) root=$2; shift 2 ;;
    --path) dll_path="${dll_path:+$dll_path;}$2"; shift 2 ;;
    --) shift; break ;;
    *) break ;;
    esac
done
[ -n "$root" ] && [ $# -gt 0 ] || { echo "usage: $0 --root DIR [--path WINDIR]... -- program [args]" >&2; exit 2; }
mkdir -p "$root"

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"   # no Mono or Gecko prompts, no menus
export WINEPATH="$dll_path"
export LC_ALL="${LC_ALL:-ar_SA.UTF-8}"
# Without a console, Qt sends a test's log to the debugger: send it to the
# output that CTest reads.
export QT_FORCE_STDERR_LOGGING=1
# Wine drops every variable that starts with QT_; WINEQT_x reaches the
# program as QT_x.
while IFS='=' read -r name _; do
    case "$name" in QT_*) export "WINE$name=${!name}" ;; esac
done < <(env)

# A prefix made once under a lock (wineboot must not run twice at a time).
ready_prefix() {
    local prefix=$1
    (
        flock 8
        if [ ! -f "$prefix/system.reg" ]; then
            rm -rf "$prefix"
            WINEPREFIX="$prefix" DISPLAY= wineboot -i >/dev/null 2>&1
            WINEPREFIX="$prefix" wineserver -w
        fi
    ) 8>"$prefix.lock"
}

# Seen once in a fresh build: wine gave up at once, silently, while many
# tests started on the new prefix (and once, the same way, a test on a
# display of its own while many started). No test program ends that fast,
# so a start that fails in under two seconds is tried once more, and said.
run_test() {
    local start=$SECONDS status=0
    wine "$@" || status=$?
    if [ "$status" -ne 0 ] && [ $((SECONDS - start)) -lt 2 ]; then
        echo "wine-test.sh: wine ended at once with status $status; starting the test again" >&2
        status=0
        wine "$@" || status=$?
    fi
    return "$status"
}

if [ "${WINE_TEST_DISPLAY:-}" != own ] && [ -z "${WINE_TEST_TEMP:-}" ]; then
    export WINEPREFIX="$root/shared-${LC_ALL%%.*}"
    ready_prefix "$WINEPREFIX"
    unset DISPLAY
    status=0
    run_test "$@" || status=$?
    exit "$status"
fi

template="$root/template"
ready_prefix "$template"
run=$(mktemp -d "$root/run.XXXXXX")
xvfb=
cleanup() {
    WINEPREFIX="$run/prefix" wineserver -k 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$run"
}
trap cleanup EXIT
cp -a "$template" "$run/prefix"
export WINEPREFIX="$run/prefix"

# The server picks a free display and writes its number.
Xvfb -displayfd 7 -screen 0 1920x1080x24 -nolisten tcp 7>"$run/display" 2>"$run/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$run/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$run/xvfb.log" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=":$(head -1 "$run/display")"
if [ -n "${WINE_TEST_TEMP:-}" ]; then
    temp=$(wine reg query 'HKCU\Environment' /v TEMP 2>/dev/null | tr -d '\r' | sed -n 's/^ *TEMP *REG_[A-Z_]* *//p')
    [ -n "$temp" ] || { echo "wine-test.sh: the prefix has no TEMP folder to put $WINE_TEST_TEMP in" >&2; exit 1; }
    temp="$temp\\$WINE_TEST_TEMP"
    for name in TEMP TMP; do wine reg add 'HKCU\Environment' /v "$name" /d "$temp" /f >/dev/null 2>&1; done
    mkdir -p "$(winepath -u "$temp" 2>/dev/null)"
    cd /proc
fi
status=0
run_test "$@" || status=$?
exit "$status"
