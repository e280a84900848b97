#!/usr/bin/env bash
# Times ren.exe under wine against its floor, bench/floor_windows.c: a
# minimal C program that does what the Windows side needs (one folder
# reading, ".info" under a temporary name flushed and moved into place, the
# ren commands joined into lines, cmd.exe /d /c started by its full path for
# each). Beside them, the batch file a Windows user would write for the same
# folder ("@echo off", then one "ren OLD NEW" line per file, run by one
# "cmd /d /c"), and ren.exe's own joined command lines run by "cmd /d /c"
# from the shell. All run without a console (standard input, output and
# error redirected to files, as from a launcher or a scheduled task), in
# turn, each on a fresh folder of empty files, and every run is checked.
# Prints a table of medians, the ratio of ren.exe's to the floor's and the
# median of the ratios of the runs taken side by side, at 20 and 500 pairs,
# and at 3 pairs in a folder crowded with 20,000 other files.
#   bench/wine.sh [SCALE [ROW]]    SCALE multiplies the number of runs (default
#                                  1); ROW (1 to 3) times that row alone
# Needs build-windows/ren.exe, wine and the MinGW-w64 C compiler.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
scale=${1:-1}
only=${2:-}
exe="$root/build-windows/ren.exe"
[ -f "$exe" ] || { echo "build ren.exe first: $exe is missing" >&2; exit 2; }
command -v wine >/dev/null || { echo "wine is not installed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ren-bench-wine-XXXXXX")
# shellcheck source-path=SCRIPTDIR source=../tests/wine-prefix.sh
. "$root/tests/wine-prefix.sh"
trap 'stop_wine_prefix; rm -rf "$work"' EXIT
start_wine_prefix "$work/prefix"
cp "$exe" "$work/ren.exe"
i686-w64-mingw32-gcc -std=c11 -O2 -static -o "$work/floor.exe" "$root/bench/floor_windows.c"
# Started by its full path: a bare name would be looked for in the folder first.
cmd='C:\windows\system32\cmd.exe'

# shellcheck source-path=SCRIPTDIR source=folders.sh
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

# The command lines ren.exe hands to cmd for PAIRS pairs, one a line: the
# commands joined by " & " up to cmd's 8191 characters, less ren.exe's margin
# of 64 and the interpreter's path and switches.
write_joined_lines() {
    {
        echo "ren sample.in .1.in"
        echo "ren sample.out .1.out"
        for ((k = 2; k <= $1; ++k)); do
            echo "ren test$k.in .$k.in"
            echo "ren test$k.out .$k.out"
        done
    } | awk -v limit=$((8191 - 64 - ${#cmd} - 9)) '
        { if (line != "" && length(line) + 3 + length($0) > limit) { print line; line = "" }
          line = line == "" ? $0 : line " & " $0 }
        END { print line }' > "$work/lines"
}

# Runs one of the four in the fresh folder, without a console; the time goes
# into elapsed.
run_one() {
    local start
    start=$(now)
    case $1 in
    ren) (cd "$work/f" && wine "$work/ren.exe" < "$work/count" > "$work/out" 2>&1) ;;
    floor) (cd "$work/f" && wine "$work/floor.exe" < "$work/count" > "$work/out" 2>&1) ;;
    batch) (cd "$work/f" && wine "$cmd" /d /c "$batch" < /dev/null > "$work/out" 2>&1) ;;
    lines) (cd "$work/f" && while IFS= read -r line; do
        wine "$cmd" /d /c "$line" < /dev/null > "$work/out" 2>&1
    done < "$work/lines") ;;
    esac
    elapsed=$(($(now) - start))
}

echo "| work | ren.exe | floor | ren.exe / floor | median of paired ratios | batch file | ren.exe's lines by hand |"
echo "| --- | --- | --- | --- | --- | --- | --- |"
rows=("20 15 0" "500 7 0" "3 15 20000")
for ((at = 0; at < ${#rows[@]}; ++at)); do
    [ -z "$only" ] || [ "$only" = $((at + 1)) ] || continue
    read -r pairs runs others <<< "${rows[at]}"
    runs=$(awk -v r="$runs" -v s="$scale" 'BEGIN { n = int(r * s); print n < 3 ? 3 : n }')
    write_batch "$pairs"
    write_joined_lines "$pairs"
    echo "$pairs" > "$work/count"
    batch=$(winepath -w "$work/rename.bat")
    declare -A took=()
    t_ren=() t_floor=() t_bat=() t_lines=() ratios=()
    programs=(ren floor batch lines)
    for ((run = 0; run < runs; ++run)); do
        # Each takes the first turn in every fourth round.
        for turn in 0 1 2 3; do
            which=${programs[$(((run + turn) % 4))]}
            prepare "$pairs" "$others"
            run_one "$which"
            check "$pairs" "$which"
            took[$which]=$elapsed
        done
        t_ren+=("${took[ren]}") t_floor+=("${took[floor]}")
        t_bat+=("${took[batch]}") t_lines+=("${took[lines]}")
        ratios+=("$(awk -v r="${took[ren]}" -v f="${took[floor]}" 'BEGIN { print r / f }')")
    done
    awk -v p="$pairs" -v o="$others" -v r="$(median "${t_ren[@]}")" \
        -v f="$(median "${t_floor[@]}")" -v q="$(median "${ratios[@]}")" \
        -v b="$(median "${t_bat[@]}")" -v l="$(median "${t_lines[@]}")" \
        'BEGIN { w = o > 0 ? sprintf("%d pairs among %d other files", p, o) : sprintf("%d pairs", p)
                 printf "| %s | %.1f ms | %.1f ms | %.3f | %.3f | %.1f ms | %.1f ms |\n", w, r / 1e6, f / 1e6, r / f, q, b / 1e6, l / 1e6 }'
done
