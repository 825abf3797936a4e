#!/usr/bin/env bash
# Checks the Windows installer under Wine, as an Arabic Windows, in a fresh
# Wine prefix with a display of its own:
#   check.sh Installer.exe WORKDIR
# - the installer declares itself DPI-aware; it, the uninstaller's front and
#   the three programs carry version resources (product, company, version,
#   description);
# - a silent install for all users (the default of an administrator): every
#   DLL that an installed exe or DLL imports is shipped or part of Windows;
#   the uninstall entry carries the installed size;
# - both programs, started from their Start-menu entries with the metric twins
#   of Times New Roman, Arial and Courier New in the prefix, show their main
#   window and keep running; a worked example typed into Kestrum's beam form
#   and Vardel's slab form gives the expected results, read back through the
#   clipboard; Vardel keeps its records in Documents\Vardel;
#   vardel-cut plans a small schedule; a two-floor building typed into
#   Vardel's takeoff window by keyboard is saved under Documents, closed,
#   opened again from the recent list and gives the Linux build's total,
#   its schedule is saved as a PDF, and the cutting list takes its pieces,
#   plans them and prints them to a PDF (its pages rendered to PNGs);
#   screenshots of
#   both (and of Kestrum's slab form, the other display face) go to
#   WORKDIR/shots;
# - while a program runs, the installer and the uninstaller, run silently,
#   exit with code 2 and leave the installed folder as it was; closed, they
#   succeed;
# - an install for the current user removes the one for all users first, and
#   the reverse, keeping the user's settings; a silent uninstall removes the
#   programs, their entries and the settings, and leaves the records;
# - a silent install for the current user only, and its uninstall.
set -euo pipefail

installer=$(realpath "$1")
work=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The version the installer's name gives (kestrum-vardel-1.0-win64.exe).
version=$(basename "$installer" | sed -n 's/^.*-\([0-9][0-9.]*\)-win64\.exe$/\1/p')
[ -n "$version" ] || { echo "no version in the installer's name $installer" >&2; exit 1; }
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
# A command that fails without a message of its own says where.
trap 'echo "Windows installer check: failed at line $LINENO" >&2' ERR
step() { echo "-- $*" >&2; }
for tool in xdotool xclip import pdftotext pdftoppm; do
    command -v "$tool" >/dev/null || fail "$tool is missing (Debian: xdotool, xclip, imagemagick, poppler-utils)"
done

wineboot -i >/dev/null 2>&1
wineserver -w
drive="$WINEPREFIX/drive_c"

# Debian's metric twins of the faces every Windows has, registered as a
# font installer would, with the Windows names standing for them.
liberation=/usr/share/fonts/truetype/liberation
{
    printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]\n'
    for family in Serif Sans Mono; do
        for style in Regular Bold Italic BoldItalic; do
            file="$liberation/Liberation$family-$style.ttf"
            [ -f "$file" ] || fail "missing $file (Debian: fonts-liberation)"
            cp "$file" "$drive/windows/Fonts/"
            printf '"Liberation %s %s (TrueType)"="%s"\n' "$family" "$style" "$(basename "$file")"
        done
    done
    printf '\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\n'
    printf '"Times New Roman"="Liberation Serif"\n"Arial"="Liberation Sans"\n"Courier New"="Liberation Mono"\n'
} >"$work/fonts.reg"
wine regedit /S "$(winepath -w "$work/fonts.reg")"
wineserver -w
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

# The strings of the version resource of $1, one Key=Value a line.
version_info() { wrestool -x --raw --type=16 "$1" 2>/dev/null | python3 "$here/version-info.py"; }

# $1 carries a version resource naming the product, its maker, its version
# and what it is ($2, the description, or any when empty).
check_version() {
    local file=$1 description=$2 info name
    name=$(basename "$file")
    info=$(version_info "$file") || fail "$name has no version resource"
    for line in "ProductName=Kestrum and Vardel" "CompanyName=The Kestrum and Vardel developers" \
                "FileVersion=$version" "ProductVersion=$version" "FileVersion#=$version.0.0"; do
        grep -qxF "$line" <<<"$info" || fail "the version resource of $name lacks $line: $info"
    done
    grep -q '^FileDescription=.' <<<"$info" || fail "the version resource of $name has no FileDescription"
    [ -z "$description" ] || grep -qxF "FileDescription=$description" <<<"$info" ||
        fail "the version resource of $name does not describe it as $description: $info"
}

# The X window whose title contains $1, or nothing.
window_titled() {
    { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; } | head -1
}

# Starts a program from its Start-menu entry and waits for its main window.
start_from_entry() {
    local entry=$1 title=$2 id=
    wine start /unix "$entry" >/dev/null 2>&1
    for _ in $(seq 120); do
        id=$(window_titled "$title")
        [ -n "$id" ] && break
        sleep 0.5
    done
    [ -n "$id" ] || fail "no window \"$title\" after starting $(basename "$entry")"
    sleep 5   # still there a while later: it keeps running
    [ -n "$(window_titled "$title")" ] || fail "the window \"$title\" went away"
    step "shown and running: $title"
}

shot() {
    import -window root "$work/shots/$1"
    step "screenshot $work/shots/$1"
}

# Types each text into the focused box, replacing what it holds, and moves on
# with Tab.
type_boxes() {
    local text
    for text in "$@"; do
        xdotool key ctrl+a
        xdotool type --delay 20 "$text"
        xdotool key Tab
    done
}

# Chooses item $1 (from 1) of the focused drop-down list that has none
# chosen yet, and moves on with Tab.
choose_item() {
    local n
    for ((n = 0; n < $1; n++)); do xdotool key Down; done
    xdotool key Tab
}

# The X clipboard, which Wine serves, holds exactly $2 once the program has
# copied what $1 (in the message) shows.
expect_copied() {
    local name=$1 want=$2 got=
    for _ in $(seq 20); do
        got=$(xclip -o -selection clipboard 2>/dev/null || true)
        [ "$got" = "$want" ] && return 0
        sleep 0.25
    done
    fail "$name shows \"$got\", not \"$want\""
}
# The focused box shows exactly $2: its text copied with Ctrl+A Ctrl+C.
expect_box() {
    xdotool key ctrl+a ctrl+c
    expect_copied "$1" "$2"
}

# Whether a process of this prefix runs the program $1 (Kestrum.exe).
running() {
    local pid
    for pid in $(pgrep -f "\\\\$1" || true); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
    done
    return 1
}
not_running() { ! running "$1"; }

# Closes a program as its window's close button would, and waits until its
# process has ended.
close_program() {
    wine taskkill /im "$1" >/dev/null 2>&1 || true
    wait_for "$1 still runs after being closed" not_running "$1"
}

# Every file and folder under $1 with its size and time.
folder_state() { find "$1" -printf '%P %s %T@ %C@\n' | sort; }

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

# ---- the installer itself ----
check_version "$installer" "Kestrum and Vardel $version installer"
wrestool -x --raw --type=24 "$installer" | grep -Eq '<dpiAware[^>]*>true</dpiAware>' ||
    fail "the installer's manifest does not declare it DPI-aware"
step "the installer carries a version resource and is DPI-aware"

# ---- for all users ----
step "silent install for all users"
wine "$installer" /S
wait_for "no uninstall entry $uninstall_key" key "$uninstall_key"
programs="$drive/Program Files/Kestrum and Vardel"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs"
wait_for "no Start-menu entry in $menu" there "$menu/$vardel_entry"   # the installer's last step
for f in bin/Kestrum.exe bin/Vardel.exe bin/vardel-cut.exe bin/Qt6Core.dll bin/platforms/qwindows.dll bin/sheet_print.dll \
         bin/Qt6PrintSupport.dll bin/fonts/Amiri-Regular.ttf \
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
for program in Kestrum Vardel vardel-cut; do check_version "$programs/bin/$program.exe" ""; done
check_version "$programs/Uninstall.exe" "Kestrum and Vardel $version uninstaller"
step "the programs and the uninstaller carry version resources"

# The installed size, in KiB, within a tenth of what is there.
size=$({ wine reg query "$uninstall_key" /v EstimatedSize 2>/dev/null || true; } |
       tr -d '\r' | awk '$1 == "EstimatedSize" { print $3 }')
[ -n "$size" ] || fail "the uninstall entry has no EstimatedSize"
on_disk=$(du -sk "$programs" | cut -f1)
((size * 10 > on_disk * 9 && size * 10 < on_disk * 11)) || fail "EstimatedSize $((size)) KiB, but $on_disk KiB installed"
step "the uninstall entry gives the installed size ($((size)) KiB)"

# The console program, installed beside the others, on a small schedule.
printf '\xef\xbb\xbfقطر,طول,عدد\r\n16,5.25,36,أ\r\n' >"$work/pieces.csv"
(cd "$work" && wine "$programs/bin/vardel-cut.exe" pieces.csv --summary -o plan.csv) >"$work/cut.out" 2>"$work/cut.err" ||
    fail "vardel-cut failed: $(cat "$work/cut.err")"
[ "$(cat "$work/cut.out")" = "$(printf '16\t18\t18\t0.00\t12.50')" ] || fail "vardel-cut printed: $(cat "$work/cut.out")"
[ -s "$work/plan.csv" ] || fail "vardel-cut wrote no plan"
step "vardel-cut plans a schedule"
# A workbook LibreOffice wrote, imported into Vardel's cutting list (check-workbook.sh).
source "$here/check-workbook.sh" && check_workbook_import

# Kestrum's beam form: 5 × 0.25 × 0.6 m, 3 bottom bars of 16 mm, 2 bent-up
# of 16, 2 top bars of 12, 7 stirrups of 8 mm per metre (items 5, 4, 2).
start_from_entry "$menu/$kestrum_entry" "حساب نسبة حديد التسليح"
type_boxes 5 0.25 0.6 3
choose_item 5
type_boxes 2
choose_item 5
type_boxes 2
choose_item 4
type_boxes 7
choose_item 2
xdotool key space   # the calculate button
xdotool key Tab
expect_box "Kestrum's concrete volume (txt9)" "  0.75  "
xdotool key Tab
expect_box "Kestrum's steel ratio (txt10)" "  99.84  "
step "Kestrum's beam form computes the worked example"
shot kestrum.png
# The slab calculator (Ctrl+K) shows the other display face.
xdotool key ctrl+k
sleep 3
shot kestrum-slab.png
# Printing from the installed program: Ctrl+P asks for the project and
# engineer lines, then the print module (sheet_print.dll beside the program)
# shows the print dialog, or, with no printer, offers the PDF, whose save
# dialog takes the file name offered.
shown() { [ -n "$(window_titled "$1")" ]; }
not_shown() { ! shown "$1"; }
xdotool key ctrl+p
wait_for "no details dialog after Ctrl+P in Kestrum" shown "بيانات الحساب"
xdotool key Return
printing_asked() { shown "طباعة الحساب" || shown "^Print" || shown "^طباعة$"; }
wait_for "neither the print dialog nor the no-printer message after Ctrl+P" printing_asked
sleep 1
shot kestrum-print.png
if shown "طباعة الحساب"; then
    xdotool key Return   # Yes: save it as a PDF instead
    wait_for "no save dialog for the PDF (the print module did not load?)" shown "حفظ الحساب كملف PDF"
    sleep 1
    xdotool key Return
    # Kestrum offers Documents\Kestrum, which Wine links into $HOME.
    pdf_saved() { find "$drive" "$HOME" -name 'حساب بلاطة.pdf' -size +2k 2>/dev/null | grep -q .; }
    wait_for "Kestrum wrote no PDF of its slab sheet" pdf_saved
    pdf=$(find "$drive" "$HOME" -name 'حساب بلاطة.pdf' | head -1)
    case "$pdf" in
    "$HOME"/Kestrum/* | */Documents/Kestrum/*) ;;
    *) fail "Kestrum offered its PDF outside Documents\\Kestrum: $pdf" ;;
    esac
    head -c 5 "$pdf" | grep -q '%PDF-' || fail "$pdf is not a PDF"
    mv "$pdf" "$work/shots/kestrum-slab-sheet.pdf"   # to look at; the uninstall takes only its own files
    step "no printer under Wine: the PDF offered instead was written ($pdf)"
else
    xdotool key Escape
    step "Ctrl+P reached the print dialog"
fi

# Vardel's slab form: 5 × 4 × 0.12 m, 5 bed and 5 cover bars of 10 mm per
# metre, simply supported both ways.
start_from_entry "$menu/$vardel_entry" "الأطوال والأوزان المطلوبة"
type_boxes 5 4 0.12 5 10 5 10
xdotool key space Tab space   # opt(0), then opt1(3): each group is one Tab stop
for box in "Combo4: 5.25" "Combo5: 4.20" "Combo6: 133.08" "txt1: 2.40" "txt2: 55.45"; do
    xdotool key Tab
    expect_box "Vardel's ${box%%:*}" " ${box#*: } "
done
step "Vardel's slab form computes the worked example"
shot vardel.png
[ -f "$documents/Vardel/all.rnf" ] || fail "Vardel made no $documents/Vardel/all.rnf"
[ ! -e "$programs/bin/all.rnf" ] || fail "Vardel wrote its records into its installed folder"
step "Vardel keeps its records in Documents\\Vardel"

# ---- a whole building in the takeoff window, by keyboard ----
# Two floors typed into "جدول حصر الحديد", saved under Documents, closed,
# opened again from the recent list; its summary read back through the
# clipboard; the schedule and summary saved as a PDF; the cutting list fed
# from the project, planned and printed to a PDF.
vardel_title() { xdotool getwindowname "$(window_titled "الأطوال والأوزان المطلوبة")" 2>/dev/null || true; }
vardel_shows() { [[ "$(vardel_title)" == *"$1"* ]]; }
vardel_hides() { [[ "$(vardel_title)" != *"$1"* ]]; }
# Puts a text on the X clipboard, which Wine serves to the program, and
# pastes it: Arabic names and paths whatever the keyboard layout.
paste_text() {
    printf '%s' "$1" | xclip -selection clipboard -i >/dev/null 2>&1
    xdotool key ctrl+v
}
# Alt, then the menu bar from the right: Right in a right-to-left bar goes
# back round to its last menu, the project's; once more, the reports.
open_menu() {
    xdotool key alt
    sleep 0.3
    xdotool key Right
    [ "$1" = reports ] && xdotool key Right
    xdotool key Down   # the menu open, its first item chosen
    sleep 0.3
}
# A member added with "عضو جديد", which has the focus: its type (item $1 of
# the list, from 0), name and count, then its marks, a row at a time: mark,
# diameter, shape code, A to E, bars in each, typed length, remarks, each
# cell ended with Enter. The focus ends in the marks table, on a new row.
add_member() {
    local type=$1 name=$2 count=$3 n cell
    shift 3
    xdotool key space
    sleep 0.3
    xdotool key shift+Tab Home   # the type, before the name
    for ((n = 0; n < type; n++)); do xdotool key Down; done
    xdotool key Tab
    xdotool type --delay 20 "$name"
    xdotool key Return ctrl+a
    xdotool type --delay 20 "$count"
    xdotool key Return ctrl+Home   # Enter goes on to the marks: their first cell
    for cell in "$@"; do
        [ "$cell" = / ] && continue   # between rows, for the reader
        [ -z "$cell" ] || xdotool type --delay 20 "$cell"
        xdotool key Return
    done
}
# Tab leaves the marks for the commands: the slab records, the beam, the
# import, the new floor, the new member, ... the PDF, then the tab bar.
from_marks() { local n; for ((n = 0; n < $1; n++)); do xdotool key Tab; done; }
# From the tab bar: the summary's tab and table, its row of kilograms: the
# whole in tonnes (the last column), then in kilograms (the one before).
expect_summary() {
    xdotool key Left Tab   # Left: the next tab, right to left
    sleep 0.3
    xdotool key Down Down End ctrl+c
    expect_copied "the takeoff summary's whole in tonnes ($1)" "$2"
    xdotool key Right ctrl+c
    expect_copied "the takeoff summary's whole in kg ($1)" "$3"
}
# The Linux build's figures for this building (takeoff::summary, the
# project's default rules: BS 8666 lengths up to 25 mm, d²/162 kg/m):
# 132.90 kg on the footings, 343.38 on the ground floor.
whole_t=0.476 whole_kg=476.28
project_file="$documents/عمارة تجربة.vardel"

step "the takeoff window: a two-floor building typed by keyboard"
open_menu project
xdotool key Up Return   # "جدول حصر الحديد", the menu's last item
wait_for "the project menu did not show the takeoff window: $(vardel_title)" vardel_shows "جدول حصر الحديد - مشروع جديد"
sleep 1
# The tree has the keys; a new project's one floor is the footings.
xdotool key Tab Tab Tab Tab Tab   # to "عضو جديد"
add_member 0 F1 4 1 12 00 2000 "" "" "" "" 6 "" "" / 2 12 00 1800 "" "" "" "" 6 "" ""
from_marks 5
add_member 2 NC1 4 3 16 21 300 1500 300 "" "" 4 "" ""
from_marks 4   # "دور جديد..."
xdotool key space
wait_for "no name asked for the new floor" shown "^جدول حصر الحديد$"
sleep 0.5
xdotool key ctrl+a
paste_text "الدور الأرضي"
xdotool key Return
wait_for "the new floor's name is still asked for" not_shown "^جدول حصر الحديد$"
xdotool key Tab   # to "عضو جديد"
add_member 3 C1 6 4 16 00 3500 "" "" "" "" 4 "" "" / 5 8 51 250 250 100 "" "" 20 "" ""
from_marks 5
add_member 4 B1 2 6 16 00 5000 "" "" "" "" 3 "" "" / 7 12 21 300 4500 300 "" "" 2 "" "" / \
                  8 8 51 200 500 100 "" "" 25 "" ""
from_marks 5
add_member 5 S1 1 9 10 00 4000 "" "" "" "" 25 "" ""
vardel_shows "جدول حصر الحديد - مشروع جديد *" || fail "the building typed left the project unchanged: $(vardel_title)"
shot takeoff.png
from_marks 16
expect_summary "as typed" "$whole_t" "$whole_kg"

# Saved (Ctrl+S asks for a name the first time), closed (Ctrl+F4) and
# opened again from the project menu's recent list.
xdotool key ctrl+s
wait_for "Ctrl+S showed no save dialog for a new project" shown "^حفظ المشروع باسم$"
# Under load Wine's dialog can miss the first paste (its name box not yet
# focused, or the clipboard not yet handed over): try again while it stays.
for attempt in 1 2 3; do
    sleep 1
    dialog=$(window_titled "^حفظ المشروع باسم$")
    [ -n "$dialog" ] || break
    xdotool windowactivate --sync "$dialog" 2>/dev/null || true
    xdotool key End shift+Home BackSpace   # the dialog's name box, emptied
    paste_text "$(winepath -w "$project_file")"
    sleep 0.5
    xdotool key Return
    for _ in $(seq 20); do
        there "$project_file" && break 2
        sleep 0.5
    done
    step "the save dialog did not take the name on try $attempt"
done
wait_for "the project was not saved to $project_file" there "$project_file"
wait_for "saved, the takeoff window still shows changes: $(vardel_title)" vardel_shows "جدول حصر الحديد - عمارة تجربة]"
xdotool key ctrl+F4
wait_for "Ctrl+F4 left the takeoff window open: $(vardel_title)" vardel_hides "جدول حصر الحديد"
open_menu project
xdotool key Up Up Return   # above the takeoff item, the last project saved
wait_for "the recent list did not open the project: $(vardel_title)" vardel_shows "جدول حصر الحديد - عمارة تجربة]"
sleep 1
xdotool key shift+Tab   # from the tree, back to the tab bar
expect_summary "opened again" "$whole_t" "$whole_kg"
shot takeoff-summary.png
step "the takeoff window keeps a building typed by keyboard ($whole_kg kg), saved, closed and opened again"

# The schedule and summary as a PDF, in the folder offered (the records').
takeoff_pdf="$documents/Vardel/جدول حصر الحديد.pdf"
xdotool key shift+Tab shift+Tab space   # the tab bar, then "حفظ كملف PDF..."
wait_for "no save dialog for the takeoff's PDF" shown "^حفظ جدول الحديد كملف PDF$"
sleep 0.5
xdotool key Return
wait_for "the takeoff window wrote no $takeoff_pdf" there "$takeoff_pdf"
sleep 1
# (Read whole first: grep -q would end the pipe early, a failure under pipefail.)
pdf_text=$(pdftotext "$takeoff_pdf" - 2>/dev/null || true)
grep -qF "$whole_kg" <<<"$pdf_text" || fail "the takeoff's PDF does not give the whole, $whole_kg kg"
mv "$takeoff_pdf" "$work/shots/takeoff.pdf"
pdftoppm -r 60 -png "$work/shots/takeoff.pdf" "$work/shots/takeoff-pdf"
step "the takeoff's schedule and summary saved as a PDF ($(ls "$work/shots"/takeoff-pdf-*.png | wc -l) pages)"

# The cutting list, its pieces taken from the project, planned, copied and
# printed: with no printer, to the PDF offered.
open_menu reports
xdotool key Down Down Down Return   # "قائمة القص وطلب الحديد..."
wait_for "the reports menu showed no cutting list" shown "^قائمة القص وطلب الحديد$"
sleep 1
# From the lap box past the stocks table (one stop: Tab opens no cell) on
# to the buttons.
xdotool key Tab Tab Tab
sleep 0.3
shown "^قائمة القص وطلب الحديد$" || fail "Tab in the settings closed the cutting list"
for _ in $(seq 10); do xdotool key Tab; done   # to "من المشروع..."
xdotool key space
wait_for "\"من المشروع...\" asked for no floors" shown "^الأدوار المأخوذة من المشروع$"
sleep 0.5
xdotool key Return   # every floor
wait_for "the floors of the project are still asked for" not_shown "^الأدوار المأخوذة من المشروع$"
xdotool key Tab Tab Tab Tab space   # "احسب خطة القص"
sleep 3
printf '-' | xclip -selection clipboard -i >/dev/null 2>&1
xdotool key Tab Tab Tab space   # from the results, "نسخ الخطة"
# The 16 mm bars are the project's alone: 16 of 2.05 m, 24 of 3.50, 6 of 5.00.
plan_copied() {
    local plan
    plan=$(xclip -o -selection clipboard 2>/dev/null || true)
    grep -q "^16$(printf '\t')46$(printf '\t')146.80$(printf '\t')" <<<"$plan"
}
for _ in $(seq 20); do plan_copied && break; sleep 0.5; done
plan_copied || fail "the cutting list's plan, copied, lacks the project's 16 mm pieces: $(xclip -o -selection clipboard 2>/dev/null | head -3)"
shot cutting-list.png
xdotool key Tab Tab Tab space   # "طباعة..."
wait_for "no details dialog before printing the cutting list" shown "^بيانات الحساب$"
xdotool key Return
wait_for "printing the cutting list offered no PDF instead" shown "^طباعة الحساب$"
sleep 0.5
xdotool key Return
wait_for "no save dialog for the cutting list's PDF" shown "^حفظ الحساب كملف PDF$"
sleep 0.5
xdotool key Return
cutting_pdf="$documents/Vardel/قائمة القص.pdf"
wait_for "the cutting list wrote no $cutting_pdf" there "$cutting_pdf"
sleep 1
pdf_text=$(pdftotext "$cutting_pdf" - 2>/dev/null || true)
grep -qF 'S1 / 9' <<<"$pdf_text" || fail "the cutting list's PDF lacks the project's pieces"
mv "$cutting_pdf" "$work/shots/cutting-list.pdf"
pdftoppm -r 60 -png "$work/shots/cutting-list.pdf" "$work/shots/cutting-pdf"
step "the cutting list planned the project's pieces and printed them to a PDF"
# Closed, the list leaves its pieces with the project, which is saved
# (nothing asked when the programs are closed later).
xdotool key Escape
wait_for "Escape left the cutting list open" not_shown "^قائمة القص وطلب الحديد$"
sleep 0.5
xdotool key ctrl+s
wait_for "the project with the cutting list's pieces was not saved: $(vardel_title)" vardel_shows "جدول حصر الحديد - عمارة تجربة]"


# ---- while a program runs ----
before=$(folder_state "$programs")
unchanged() {
    [ "$(folder_state "$programs")" = "$before" ] || fail "$1 changed the installed folder"
    key "$uninstall_key" || fail "$1 removed the uninstall entry"
}
for scope in AllUsers CurrentUser; do
    rc=0
    wine "$installer" /S /$scope || rc=$?
    [ "$rc" -eq 2 ] || fail "a silent install for $scope exited with $rc, not 2, while both programs ran"
    unchanged "a refused install"
    [ ! -e "$user_dir/AppData/Local/Programs/Kestrum and Vardel" ] || fail "a refused install wrote a per-user copy"
done
step "with both programs running, a silent install stops (exit code $rc) and changes nothing"
close_program Kestrum.exe
for attempt in install uninstall; do
    rc=0
    # The uninstall as the list of installed programs runs it silently.
    if [ $attempt = install ]; then wine "$installer" /S || rc=$?; else wine "$programs/Uninstall.exe" /AllUsers /S || rc=$?; fi
    [ "$rc" -eq 2 ] || fail "a silent $attempt exited with $rc, not 2, while Vardel ran"
    unchanged "a refused $attempt"
done
step "with Vardel running, a silent install and uninstall stop (exit code 2) and change nothing"
close_program Vardel.exe
# Started from another folder, only its mutex tells that the program runs.
cp -r "$programs/bin" "$work/elsewhere"
start_from_entry "$work/elsewhere/Kestrum.exe" "حساب نسبة حديد التسليح"
rc=0
wine "$installer" /S || rc=$?
[ "$rc" -ne 0 ] || fail "a silent install went ahead while a copy of Kestrum ran from another folder"
unchanged "a refused install"
close_program Kestrum.exe
step "with a copy of Kestrum running from another folder, a silent install stops and changes nothing"
wine "$installer" /S || fail "the silent install failed after the programs were closed"
[ "$(folder_state "$programs")" != "$before" ] || fail "the install after closing the programs changed nothing"
step "with both closed, the same silent install succeeds"

# ---- from one scope to the other ----
settings='HKCU\Software\Kestrum and Vardel\Kestrum'
wine reg add "$settings" /v probe /d kept /f >/dev/null 2>&1 || fail "could not write $settings"
ini="$user_dir/AppData/Roaming/Kestrum and Vardel/settings.ini"
mkdir -p "$(dirname "$ini")" && printf '[sheet]\r\nproject=probe\r\n' >"$ini"
my_key="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KestrumVardel"
mine="$user_dir/AppData/Local/Programs/Kestrum and Vardel"
my_menu="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
only_one() {   # the copy of scope $1 is there, the other one gone
    local here here_key here_menu gone_dir gone_key gone_menu
    if [ "$1" = AllUsers ]; then
        here=$programs here_key=$uninstall_key here_menu=$menu gone_dir=$mine gone_key=$my_key gone_menu=$my_menu
    else
        here=$mine here_key=$my_key here_menu=$my_menu gone_dir=$programs gone_key=$uninstall_key gone_menu=$menu
    fi
    [ -f "$here/bin/Kestrum.exe" ] && [ -f "$here/bin/Vardel.exe" ] || fail "nothing installed in $here"
    key "$here_key" || fail "no uninstall entry $here_key"
    [ -f "$here_menu/$kestrum_entry" ] && [ -f "$here_menu/$vardel_entry" ] || fail "no Start-menu entries in $here_menu"
    [ ! -e "$gone_dir" ] || fail "the other copy is still in $gone_dir"
    no_key "$gone_key" || fail "the other copy's uninstall entry $gone_key is still there"
    [ ! -e "$gone_menu/$kestrum_entry" ] && [ ! -e "$gone_menu/$vardel_entry" ] ||
        fail "the other copy's Start-menu entries are still in $gone_menu"
    key "$settings" || fail "removing the other copy took the settings"
    [ -f "$ini" ] || fail "removing the other copy took the settings file"
}
step "silent install for the current user over the one for all users"
wine "$installer" /S /CurrentUser || fail "the per-user install over the one for all users failed"
only_one CurrentUser
step "silent install for all users over the one for the current user"
wine "$installer" /S /AllUsers || fail "the install for all users over the per-user one failed"
only_one AllUsers
step "each removed the other copy first and kept the settings"

step "silent uninstall"
rc=0
wine "$programs/Uninstall.exe" /S /AllUsers || rc=$?
[ "$rc" -eq 0 ] || fail "the silent uninstall exited with $rc"
wait_until_gone "$programs/bin/Kestrum.exe"
wait_until_gone "$menu/$kestrum_entry"
wait_until_gone "$menu/$vardel_entry"
wait_until_gone "$programs"
wait_for "the uninstall entry is still there" no_key "$uninstall_key"
wait_for "the uninstall left the settings" no_key "HKCU\\Software\\Kestrum and Vardel"
wait_until_gone "$(dirname "$ini")"
[ -f "$documents/Vardel/all.rnf" ] || fail "the uninstall took the records"

# ---- for the current user ----
step "silent install for the current user"
wine "$installer" /S /CurrentUser
wait_for "no per-user uninstall entry $my_key" key "$my_key"
wait_for "no Start-menu entry in $my_menu" there "$my_menu/$vardel_entry"
[ -f "$mine/bin/Kestrum.exe" ] && [ -f "$mine/bin/Vardel.exe" ] || fail "nothing installed in $mine"
[ -f "$my_menu/$kestrum_entry" ] && [ -f "$my_menu/$vardel_entry" ] || fail "no Start-menu entries in $my_menu"
[ ! -e "$programs" ] || fail "a per-user install wrote to Program Files"
wine "$mine/Uninstall.exe" /S /CurrentUser
wait_until_gone "$mine"
wait_until_gone "$my_menu/$vardel_entry"
wait_for "the per-user uninstall entry is still there" no_key "$my_key"
[ -f "$documents/Vardel/all.rnf" ] || fail "the per-user uninstall took the records"
step "installed, started and uninstalled"
