#!/usr/bin/env bash
# Checks Vardel's workbooks with LibreOffice (Debian's libreoffice-calc-nogui,
# large, so not part of the tests): each sheet of each workbook converted to
# CSV as LibreOffice shows it must hold the values the program shows; each
# workbook also becomes a PDF (a page a sheet, every column on it) and PNG
# pages to look at; and a schedule saved
# as a workbook by LibreOffice plans in vardel-cut as its CSV does.
#   bash tools/xlsx_check.sh [BUILD] [OUT]     (default: build, build/xlsx-check)
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
out="${2:-$build/xlsx-check}"
command -v soffice >/dev/null || { echo "LibreOffice is missing: apt-get install libreoffice-calc-nogui" >&2; exit 1; }
command -v pdftoppm >/dev/null || { echo "pdftoppm is missing: apt-get install poppler-utils" >&2; exit 1; }
cmake --build "$build" --target xlsx_samples vardel-cut >/dev/null

rm -rf "$out"
mkdir -p "$out/lo" "$out/home"
# A profile of its own, so a running LibreOffice is never disturbed.
office() { HOME="$out/home" timeout 300 soffice --headless "$@" >>"$out/soffice.log" 2>&1; }

# Written under a locale whose decimal sign is a comma, which must change nothing.
LC_ALL=de_DE.UTF-8 "$build/bench/xlsx_samples" "$out"
failed=0
for book in "$out"/*.xlsx; do
    # Every sheet to a CSV of its own, the cells as shown (tab-separated, UTF-8).
    office --convert-to 'csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,true,false,false,-1' \
        --outdir "$out/lo" "$book"
    office --convert-to pdf --outdir "$out" "$book"
done
for expected in "$out"/*.expected; do
    name=$(basename "$expected" .expected)
    shown="$out/lo/$name.csv"
    if [ ! -f "$shown" ]; then
        echo "FAIL $name: LibreOffice wrote no sheet by that name" >&2; failed=1; continue
    fi
    # After the program, title and date lines and the blank row.
    if diff <(tail -n +5 "$shown") "$expected" >"$out/$name.diff"; then
        echo "same values: $name"
    else
        echo "FAIL $name: LibreOffice shows other values ($out/$name.diff)" >&2; failed=1
    fi
done
for pdf in "$out"/*.pdf; do
    pdftoppm -png -r 70 "$pdf" "${pdf%.pdf}"
    # These small tables print a page a sheet: no column is left for a page of its own.
    name=$(basename "$pdf" .pdf)
    sheets=$(find "$out/lo" -name "$name-*.csv" | wc -l)
    pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
    if [ "$pages" != "$sheets" ]; then
        echo "FAIL $name: printed on $pages pages, for $sheets sheets" >&2; failed=1
    fi
done

# A schedule LibreOffice saved as a workbook plans as its CSV.
printf 'القطر,الطول,العدد,العلامة\n16,5.25,36,ب1\n16,1.40,18,\n12,13.50,4,\n' >"$out/schedule.csv"
office --infilter='Text - txt - csv (StarCalc):44,34,76,1' --convert-to xlsx --outdir "$out/lo" "$out/schedule.csv"
from_csv=$("$build/bar_workbench/cut_tool/vardel-cut" "$out/schedule.csv" --summary)
from_book=$("$build/bar_workbench/cut_tool/vardel-cut" "$out/lo/schedule.xlsx" --summary) || true
if [ -n "$from_csv" ] && [ "$from_csv" = "$from_book" ]; then
    echo "same plan: a schedule saved as a workbook by LibreOffice"
else
    echo "FAIL: LibreOffice's workbook planned otherwise: '$from_book' against '$from_csv'" >&2; failed=1
fi
ls "$out"/*.png
exit "$failed"
