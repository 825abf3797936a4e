#!/usr/bin/env bash
# Prints the performance table of both programs against their floors, from
# interleaved runs (A B A B ...). Measures only; asserts nothing.
#   bash bench/bench.sh BUILD_DIR [PAIRS]      (tools/dev.sh bench runs it)
set -euo pipefail

build=$(cd "$1" && pwd)
pairs=${2:-31}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
floor="$build/bench/bench_floor"
kestrum="$build/ratio_calculator/forms/Kestrum"
vardel="$build/bar_workbench/forms/Vardel"
figures="$build/bench/vardel_figures"
cut_bench="$build/bench/cut_bench"
takeoff_bench="$build/bench/takeoff_bench"

for exe in "$floor" "$kestrum" "$vardel" "$figures" "$cut_bench" "$takeoff_bench" "$build/bench/plugins/generic/libbenchquit.so"; do
    [ -e "$exe" ] || { echo "bench: $exe is missing; build first (bash tools/dev.sh bench)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM="offscreen:configfile=$top/formkit/testing/screens.json"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
fi

# Runs one measured program, at most a minute; stops the benchmark with a
# word on what failed rather than printing a table with holes.
guard() {
    local status=0
    timeout 60 "$@" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "bench: '$*' failed (exit $status) in $(pwd)" >&2
        exit 1
    fi
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ms_since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f\n", (b - a) * 1000 }'; }

# One start until the first paint, then quit (the benchquit plugin ends it):
# wall milliseconds to $2.ms; then a second start under /usr/bin/time for
# the peak resident kilobytes ($2.kb), kept apart so that its own cost does
# not blur the times.
start_once() {
    local exe=$1 out=$2 t0
    export QT_PLUGIN_PATH="$build/bench/plugins" QT_QPA_GENERIC_PLUGINS=benchquit
    t0=$EPOCHREALTIME
    guard "$exe" >/dev/null 2>&1
    ms_since "$t0" >>"$out.ms"
    guard /usr/bin/time -f %M -o "$work/kb" "$exe" >/dev/null 2>&1
    cat "$work/kb" >>"$out.kb"
    unset QT_PLUGIN_PATH QT_QPA_GENERIC_PLUGINS
}

# A slab record file of $1 records, the worked slab in each.
record_file() {
    local rec="" t
    for t in 5 4 0.12 5 10 5 10 5.30 4.30 25.86 2.40 10.78; do rec+=$(printf '%-40s' "$t"); done
    { yes "$rec" || true; } | head -n "$1" | tr -d '\n'
}

mkdir -p "$work/start" "$work/k" "$work/n101" "$work/n100000" "$work/del"
echo "Interleaved runs: $pairs pairs per figure ..." >&2

(cd "$work/start"
 for ((i = 0; i < pairs; i++)); do
     start_once "$floor" "$work/floor"
     start_once "$kestrum" "$work/kestrum"
     start_once "$floor" "$work/floor2"
     start_once "$vardel" "$work/vardel"
 done)

(cd "$work/k"
 for ((i = 0; i < pairs; i++)); do
     guard "$figures" keystroke 101 2>/dev/null >>"$work/key.ms"
     guard "$floor" keystroke 101 2>/dev/null >>"$work/keyfloor.ms"
 done)

record_file 101 >"$work/n101/all.rnf"
record_file 100000 >"$work/n100000/all.rnf"
for ((i = 0; i < pairs; i++)); do
    (cd "$work/n100000" && guard "$figures" next 90 2>/dev/null >>"$work/next100000.ms")
    (cd "$work/n101" && guard "$figures" next 90 2>/dev/null >>"$work/next101.ms")
done

record_file 100000 >"$work/master.rnf"
sync "$work/master.rnf"
for ((i = 0; i < pairs; i++)); do
    rm -f "$work/del/all.rnf" "$work/del/all.tmp" "$work/del/copy"
    cp "$work/master.rnf" "$work/del/all.rnf" && sync "$work/del/all.rnf"
    (cd "$work/del" && guard "$figures" delete 2>/dev/null >>"$work/delete.ms")
    t0=$EPOCHREALTIME
    cp "$work/master.rnf" "$work/del/copy" && sync "$work/del/copy"
    ms_since "$t0" >>"$work/cp.ms"
done

m() { median <"$work/$1"; }
row() {  # figure, program, floor, goal operator, goal
    awk -v f="$1" -v a="$2" -v b="$3" -v op="$4" -v g="$5" 'BEGIN {
        r = a / b
        met = (op == "<=") ? (r <= g + 1e-9) : (op == "<ms") ? (a < g) : (r >= 1 - g && r <= 1 + g)
        goal = (op == "<ms") ? sprintf("< %g ms", g) : (op == "<=") ? sprintf("<= %.2f", g) : sprintf("1.00 +- %.2f", g)
        printf "| %-44s | %10s | %10s | %6.2f | %-12s | %-3s |\n", f, a, b, r, goal, met ? "yes" : "no"
    }'
}

echo
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -srm), $(nproc) cores," \
     "$(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | sed 's/.*: //'), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "medians of $pairs interleaved pairs; times in ms, memory in KB (peak resident)"
echo
echo "| figure                                       |    program |      floor |  ratio | goal         | met |"
echo "|----------------------------------------------|------------|------------|--------|--------------|-----|"
row "start-up, Kestrum / bare Qt window" "$(m kestrum.ms)" "$(m floor.ms)" "<=" 1.25
row "start-up, Vardel / bare Qt window" "$(m vardel.ms)" "$(m floor2.ms)" "<=" 1.25
row "peak memory, Kestrum / bare Qt window" "$(m kestrum.kb)" "$(m floor.kb)" "<=" 1.10
row "peak memory, Vardel / bare Qt window" "$(m vardel.kb)" "$(m floor2.kb)" "<=" 1.10
row "keystroke in beam B1 / in a bare box" "$(m key.ms)" "$(m keyfloor.ms)" "<ms" 1
row "Next, 100 000 records / 101 records" "$(m next100000.ms)" "$(m next101.ms)" "~" 0.10
row "delete one of 48 MB all.rnf / cp + sync" "$(m delete.ms)" "$(m cp.ms)" "<=" 1.5

# The cutting engine on the standard families (beside the project, never
# copied into it; CUT_BENCHMARKS names another folder), one core.
cut_data="${CUT_BENCHMARKS:-$top/../shared/benchmarks/cutting}"
echo
echo "Cutting stock bars (default settings, no lap or cut loss; times in s), from $cut_data:"
echo
# (Some 2 000 instances of up to 2 s each: far longer than guard's minute.)
timeout 7200 "$cut_bench" "$cut_data" || { echo "bench: $cut_bench failed" >&2; exit 1; }

# The whole building's takeoff: edits, totals and the project file.
echo
echo "The takeoff of a large building (against Vardel's peak memory above):"
echo
guard "$takeoff_bench" "$(m vardel.kb)"

# Workbooks of 5 000 rows written and read back, one core.
echo
echo "Workbooks (xlsx_bench, 5 000 rows, one core):"
echo
guard "$build/bench/xlsx_bench"
