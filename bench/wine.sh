#!/usr/bin/env bash
# Times ren.exe under wine against the batch file a Windows user would write
# for the same folder: "@echo off", then one "ren OLD NEW" line per file, run
# by one "cmd /d /c". The two run in turn, each on a fresh folder of empty
# files, and every run is checked. Prints a table of medians, their ratio and
# the median of the ratios of the runs taken side by side, at 20 and 500
# pairs.
#   bench/wine.sh [SCALE]    SCALE multiplies the number of runs (default 1)
# Needs build-windows/ren.exe and wine.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
scale=${1:-1}
exe="$root/build-windows/ren.exe"
[ -f "$exe" ] || { echo "build ren.exe first: $exe is missing" >&2; exit 2; }
command -v wine >/dev/null || { echo "wine is not installed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ren-bench-wine-XXXXXX")
# shellcheck source=../tests/wine-prefix.sh
. "$root/tests/wine-prefix.sh"
trap 'stop_wine_prefix; rm -rf "$work"' EXIT
start_wine_prefix "$work/prefix"
cp "$exe" "$work/ren.exe"
# Started by its full path: a bare name would be looked for in the folder first.
cmd='C:\windows\system32\cmd.exe'

# shellcheck source=folders.sh
. "$root/bench/folders.sh"

# The batch file for PAIRS pairs, with Windows line ends.
write_batch() {
    {
        printf '@echo off\r\nren sample.in .1.in\r\nren sample.out .1.out\r\n'
        for ((k = 2; k <= $1; ++k)); do
            printf 'ren test%d.in .%d.in\r\nren test%d.out .%d.out\r\n' "$k" "$k" "$k" "$k"
        done
    } > "$work/rename.bat"
}


echo "| work | ren.exe | batch file | ren.exe / batch file | median of paired ratios |"
echo "| --- | --- | --- | --- | --- |"
for row in "20 15" "500 7"; do
    read -r pairs runs <<< "$row"
    runs=$(awk -v r="$runs" -v s="$scale" 'BEGIN { n = int(r * s); print n < 3 ? 3 : n }')
    write_batch "$pairs"
    echo "$pairs" > "$work/count"
    batch=$(winepath -w "$work/rename.bat")
    t_ren=() t_bat=() ratios=()
    for ((run = 0; run < runs; ++run)); do
        # Each takes the first turn in every other round.
        for turn in 0 1; do
            prepare "$pairs"
            if [ $(((run + turn) % 2)) = 0 ]; then
                start=$(now)
                (cd "$work/f" && wine "$work/ren.exe" < "$work/count")
                r=$(($(now) - start))
                check "$pairs" ren.exe
            else
                start=$(now)
                (cd "$work/f" && wine "$cmd" /d /c "$batch")
                b=$(($(now) - start))
                check "$pairs" "the batch file"
            fi
        done
        t_ren+=("$r") t_bat+=("$b")
        ratios+=("$(awk -v r="$r" -v b="$b" 'BEGIN { print r / b }')")
    done
    awk -v p="$pairs" -v r="$(median "${t_ren[@]}")" -v b="$(median "${t_bat[@]}")" \
        -v q="$(median "${ratios[@]}")" \
        'BEGIN { printf "| %d pairs | %.1f ms | %.1f ms | %.3f | %.3f |\n", p, r / 1e6, b / 1e6, r / b, q }'
done
