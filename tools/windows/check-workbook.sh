# The installed Vardel imports a workbook LibreOffice wrote into its cutting
# list, as a user does it with the keyboard: sourced by check.sh, whose
# helpers (start_from_entry, wait_for, shot, step, fail, close_program) and
# places ($here, $work, $documents, $menu, $vardel_entry) it uses.
#   check_workbook_import
# The workbook (xlsx_read/tests/libreoffice_two_sheets.xlsx) goes into
# Documents under an Arabic name; Vardel is started from its Start-menu
# entry; the cutting list is the fourth item of the third menu (Alt, then
# the arrows); its import button is reached by the keyboard order, going
# back from the lap box where the list opens (its caption may change); the
# path is typed into Wine's open dialog and the workbook's second sheet
# picked. The pieces table is read back cell by cell through the clipboard
# (Ctrl+C copies a cell), a screenshot taken, and Vardel closed again.

check_workbook_import() {
    local book="جدول الدور الأول.xlsx"
    local fixture="$here/../../xlsx_read/tests/libreoffice_two_sheets.xlsx"
    [ -f "$fixture" ] || fail "workbook import: no $fixture"
    cp "$fixture" "$documents/$book"
    local path
    path=$(winepath -w "$documents/$book" 2>/dev/null) || fail "workbook import: no Windows path for $documents/$book"

    workbook_fail() {
        shot vardel-workbook-failed.png
        fail "workbook import: $*"
    }
    workbook_shown() { [ -n "$(window_titled "$1")" ]; }
    # The focused cell of a table shows exactly $2 (Ctrl+C copies its text;
    # the marks that keep texts whole right to left are taken out).
    workbook_cell() {
        local name=$1 want=$2 got=
        xdotool key ctrl+c
        for _ in $(seq 20); do
            got=$(xclip -o -selection clipboard 2>/dev/null | perl -CSD -pe 's/[\x{200E}\x{200F}\x{2066}-\x{2069}]//g' || true)
            [ "$got" = "$want" ] && return 0
            sleep 0.25
        done
        workbook_fail "$name shows \"$got\", not \"$want\""
    }

    start_from_entry "$menu/$vardel_entry" "الأطوال والأوزان المطلوبة"
    xdotool key alt
    sleep 0.5
    xdotool key Left Left Down   # the third menu, open
    sleep 0.5
    xdotool key Down Down Down Return
    for _ in $(seq 40); do workbook_shown "قائمة القص وطلب الحديد" && break; sleep 0.5; done
    workbook_shown "قائمة القص وطلب الحديد" ||
        workbook_fail "no cutting list after the fourth item of the third menu (Alt, Left, Left, Down)"
    sleep 2
    # Back from the lap box, eleven stops: the notes, the close button, the
    # three plan tables (empty yet), the plan button, clear, remove a
    # source, remove the chosen (with the scroll area, one more); then import.
    local n
    for ((n = 0; n < 11; n++)); do xdotool key shift+Tab; sleep 0.1; done
    xdotool key space
    for _ in $(seq 20); do workbook_shown "استيراد جدول القطع" && break; sleep 0.5; done
    workbook_shown "استيراد جدول القطع" ||
        workbook_fail "no open dialog after the eleventh stop back from the lap box (the cutting list's keyboard order changed?)"
    sleep 1
    xdotool type --delay 20 "$path"
    xdotool key Return
    for _ in $(seq 20); do workbook_shown "اختيار ورقة من المصنف" && break; sleep 0.5; done
    workbook_shown "اختيار ورقة من المصنف" || workbook_fail "no choice of sheet after opening $path"
    sleep 1
    xdotool key Down Return   # the second sheet, the schedule
    sleep 2
    # Focus is back on the import button: back past the slab and beam
    # buttons into the pieces table, at its first cell.
    xdotool key shift+Tab shift+Tab shift+Tab
    local mark
    for mark in ب1 ب2 ب3 7; do
        workbook_cell "the pieces table" "$book : $mark"
        xdotool key Down
    done
    # Still the fourth row (there is no fifth): its diameter, length and count.
    workbook_cell "the last piece" "$book : 7"
    for mark in 8 1.20 30; do
        xdotool key Left   # the next column, right to left
        workbook_cell "the last piece's columns" "$mark"
    done
    step "Vardel's cutting list imports the second sheet of a workbook LibreOffice wrote"
    shot vardel-workbook-import.png
    xdotool key Escape
    close_program Vardel.exe
    rm -f "$documents/$book"
}
