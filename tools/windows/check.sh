#!/usr/bin/env bash
# Checks the Windows installer under Wine, as an Arabic Windows, in a fresh
# Wine prefix with a display of its own:
#   check.sh Installer.exe WORKDIR
# - a silent install for all users (the default of an administrator): every
#   DLL that an installed exe or DLL imports is shipped or part of Windows;
#   both programs, started from their Start-menu entries, show their main
#   window and keep running; Vardel keeps its records in Documents\Vardel;
#   screenshots of both (and of Kestrum's slab form, the other display face)
#   go to WORKDIR/shots; a silent uninstall removes the programs and their
#   entries and leaves the records;
# - a silent install for the current user only, and its uninstall.
set -euo pipefail

installer=$(realpath "$1")
work=$2
rm -rf "$work"
mkdir -p "$work/home" "$work/shots"
work=$(realpath "$work")

# Wine links the user's folders to those of $HOME: a home of our own.
export HOME="$work/home"
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LC_ALL=ar_SA.UTF-8
unset WINEPATH
# Wine shows the Linux fonts to Windows programs; a fontconfig without any
# makes it a Windows with only Wine's own fonts and what the installer brings.
cat >"$work/fonts.conf" <<'EOF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><cachedir>fontconfig-cache</cachedir></fontconfig>
EOF
export FONTCONFIG_FILE="$work/fonts.conf"

xvfb=
cleanup() {
    wineserver -k 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    return 0
}
trap cleanup EXIT
Xvfb -displayfd 7 -screen 0 1920x1080x24 -nolisten tcp 7>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

fail() { echo "Windows installer check: $*" >&2; exit 1; }
step() { echo "-- $*" >&2; }

wineboot -i >/dev/null 2>&1
wineserver -w
drive="$WINEPREFIX/drive_c"
user_dir=$(find "$drive/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)
documents="$user_dir/Documents"
system32="$drive/windows/system32"

# Windows' own DLLs, as Wine provides them, by lower-case name.
declare -A windows_dll
while IFS= read -r name; do windows_dll[${name,,}]=1; done < <(ls "$system32")

check_imports() {
    local folder=$1 missing=0 file dll
    declare -A shipped
    while IFS= read -r name; do shipped[${name,,}]=1; done < <(ls "$folder/bin")
    while IFS= read -r -d '' file; do
        while IFS= read -r dll; do
            [ -n "${shipped[${dll,,}]:-}" ] || [ -n "${windows_dll[${dll,,}]:-}" ] && continue
            # API sets are names the Windows loader resolves, not files.
            case "${dll,,}" in api-ms-win-* | ext-ms-win-*) continue ;; esac
            echo "${file#"$folder"/} imports $dll, which is neither shipped nor part of Windows" >&2
            missing=1
        done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr -d '\r')
    done < <(find "$folder" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
    [ "$missing" -eq 0 ] || fail "DLLs are missing"
}

# The X window whose title contains $1, or nothing.
window_titled() {
    { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; } | head -1
}

# Starts a program from its Start-menu entry and waits for its main window.
start_from_entry() {
    local entry=$1 title=$2 shot=$3 id=
    wine start /unix "$entry" >/dev/null 2>&1
    for _ in $(seq 120); do
        id=$(window_titled "$title")
        [ -n "$id" ] && break
        sleep 0.5
    done
    [ -n "$id" ] || fail "no window \"$title\" after starting $(basename "$entry")"
    sleep 5   # still there a while later: it keeps running
    [ -n "$(window_titled "$title")" ] || fail "the window \"$title\" went away"
    import -window root "$shot"
    step "shown and running: $title ($shot)"
}

# An installer or uninstaller may still be at work when wine returns (the
# uninstaller runs a copy of itself): wait up to a minute for a condition.
wait_for() {
    local what=$1
    shift
    for _ in $(seq 120); do
        "$@" && return 0
        sleep 0.5
    done
    fail "$what"
}
gone() { [ ! -e "$1" ]; }
there() { [ -e "$1" ]; }
key() { wine reg query "$1" >/dev/null 2>&1; }
no_key() { ! key "$1"; }
wait_until_gone() { wait_for "$1 still there after the uninstall" gone "$1"; }

kestrum_entry="حساب نسبة حديد التسليح - Kestrum.lnk"
vardel_entry="الأطوال والأوزان - Vardel.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KestrumVardel'

# ---- for all users ----
step "silent install for all users"
wine "$installer" /S
wait_for "no uninstall entry $uninstall_key" key "$uninstall_key"
programs="$drive/Program Files/Kestrum and Vardel"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs"
wait_for "no Start-menu entry in $menu" there "$menu/$vardel_entry"   # the installer's last step
for f in bin/Kestrum.exe bin/Vardel.exe bin/Qt6Core.dll bin/platforms/qwindows.dll bin/fonts/Amiri-Regular.ttf \
         bin/fonts/Amiri-LICENSE.txt bin/fonts/NotoKufiArabic-Regular.ttf bin/fonts/NotoKufiArabic-LICENSE.txt \
         bin/translations/qtbase_ar.qm Uninstall.exe; do
    [ -f "$programs/$f" ] || fail "not installed: $f"
done
[ -f "$menu/$kestrum_entry" ] && [ -f "$menu/$vardel_entry" ] || fail "no Start-menu entries in $menu"
for program in Kestrum Vardel; do
    wrestool -l "$programs/bin/$program.exe" | grep -q 'type=group_icon' || fail "$program.exe has no icon"
done
check_imports "$programs"
step "every import is shipped or part of Windows"

start_from_entry "$menu/$kestrum_entry" "حساب نسبة حديد التسليح" "$work/shots/kestrum.png"
# The slab calculator (Ctrl+K) shows the other display face.
xdotool key ctrl+k
sleep 3
import -window root "$work/shots/kestrum-slab.png"
start_from_entry "$menu/$vardel_entry" "الأطوال والأوزان المطلوبة" "$work/shots/vardel.png"
[ -f "$documents/Vardel/all.rnf" ] || fail "Vardel made no $documents/Vardel/all.rnf"
[ ! -e "$programs/bin/all.rnf" ] || fail "Vardel wrote its records into its installed folder"
step "Vardel keeps its records in Documents\\Vardel"
wineserver -k
wineserver -w

step "silent uninstall"
wine "$programs/Uninstall.exe" /S /AllUsers
wait_until_gone "$programs/bin/Kestrum.exe"
wait_until_gone "$menu/$kestrum_entry"
wait_until_gone "$menu/$vardel_entry"
wait_until_gone "$programs"
wait_for "the uninstall entry is still there" no_key "$uninstall_key"
[ -f "$documents/Vardel/all.rnf" ] || fail "the uninstall took the records"

# ---- for the current user ----
step "silent install for the current user"
wine "$installer" /S /CurrentUser
my_key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KestrumVardel"
wait_for "no per-user uninstall entry $my_key" key "$my_key"
mine="$user_dir/AppData/Local/Programs/Kestrum and Vardel"
my_menu="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
wait_for "no Start-menu entry in $my_menu" there "$my_menu/$vardel_entry"
[ -f "$mine/bin/Kestrum.exe" ] && [ -f "$mine/bin/Vardel.exe" ] || fail "nothing installed in $mine"
[ -f "$my_menu/$kestrum_entry" ] && [ -f "$my_menu/$vardel_entry" ] || fail "no Start-menu entries in $my_menu"
[ ! -e "$programs" ] || fail "a per-user install wrote to Program Files"
wine "$mine/Uninstall.exe" /S /CurrentUser
wait_until_gone "$mine"
wait_until_gone "$my_menu/$vardel_entry"
wait_for "the per-user uninstall entry is still there" no_key "$my_key"
step "installed, started and uninstalled"
