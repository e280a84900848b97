#!/usr/bin/env bash
# Times renaming a folder of test pairs three ways, interleaved, on fresh
# folders of empty files:
#   ren      the native program, the whole process, fed the count on stdin;
#   floor    bench/floor.cpp: one no-replace rename call per file, nothing else;
#   mv loop  a shell loop of `mv -n` per file, as one would write by hand, on
#            a tenth of the pairs and scaled up.
# Prints the median of each and the ratios ren/floor and mv-loop/ren, and
# checks after every run that every file was renamed.
#   bench/run.sh [PAIRS] [RUNS]        (defaults: 10000 pairs, 9 runs)
# Needs a built ren in build/ (cmake -S . -B build && cmake --build build).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
pairs=${1:-10000}
runs=${2:-9}
mv_pairs=$((pairs / 10))
ren="$root/build/ren"
[ -x "$ren" ] || { echo "build ren first: $ren is missing" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ren-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
floor="$work/floor"
g++ -std=c++17 -O2 -o "$floor" "$root/bench/floor.cpp"

# A fresh folder of PAIRS pairs of empty files.
prepare() {
    rm -rf "$work/f"
    mkdir "$work/f"
    (
        cd "$work/f"
        : > sample.in
        : > sample.out
        seq 2 "$1" | sed 's/.*/test&.in\ntest&.out/' | xargs touch
    )
}

# Fails unless the folder holds exactly the numbered names for PAIRS pairs.
check() {
    local names
    names=$(cd "$work/f" && find . -mindepth 1 -name '.[0-9]*' | wc -l)
    if [ "$names" != $((2 * $1)) ] || [ -n "$(cd "$work/f" && find . -name 'test*' -o -name 'sample*')" ]; then
        echo "not every file was renamed by $2" >&2
        exit 1
    fi
}

now() { date +%s%N; }

mv_loop() {
    mv -n sample.in .1.in
    mv -n sample.out .1.out
    local k
    for ((k = 2; k <= $1; ++k)); do
        mv -n "test$k.in" ".$k.in"
        mv -n "test$k.out" ".$k.out"
    done
}

declare -a t_ren t_floor t_mv
for ((run = 0; run < runs; ++run)); do
    prepare "$pairs"
    sync
    start=$(now); (cd "$work/f" && echo "$pairs" | "$ren"); t_ren+=($(($(now) - start)))
    check "$pairs" ren

    prepare "$pairs"
    sync
    start=$(now); (cd "$work/f" && "$floor" "$pairs"); t_floor+=($(($(now) - start)))
    check "$pairs" floor

    prepare "$mv_pairs"
    sync
    start=$(now); (cd "$work/f" && mv_loop "$mv_pairs"); t_mv+=($(( ($(now) - start) * 10 )))
    check "$mv_pairs" "the mv loop"
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
m_ren=$(median "${t_ren[@]}")
m_floor=$(median "${t_floor[@]}")
m_mv=$(median "${t_mv[@]}")

ms() { awk -v ns="$1" 'BEGIN { printf "%.1f ms", ns / 1e6 }'; }
echo "renaming $pairs pairs ($((2 * pairs)) files), median of $runs runs:"
echo "  ren      $(ms "$m_ren")"
echo "  floor    $(ms "$m_floor")"
echo "  mv loop  $(ms "$m_mv")  (timed on $mv_pairs pairs, times 10)"
awk -v r="$m_ren" -v f="$m_floor" -v m="$m_mv" \
    'BEGIN { printf "  ren/floor    %.3f  (target: at most 1.15)\n  mv loop/ren  %.0f  (target: at least 50)\n", r / f, m / r }'

# For information: the Windows build under wine, where every file costs a
# start of the command interpreter.
exe="$root/build-windows/ren.exe"
if [ -f "$exe" ] && command -v wine >/dev/null; then
    # shellcheck source=../tests/wine-prefix.sh
    . "$root/tests/wine-prefix.sh"
    start_wine_prefix "$work/wine"
    wine_pairs=200
    prepare "$wine_pairs"
    start=$(now); (cd "$work/f" && echo "$wine_pairs" | wine "$exe"); t_wine=$(($(now) - start))
    check "$wine_pairs" "ren.exe under wine"
    stop_wine_prefix
    awk -v ns="$t_wine" -v files=$((2 * wine_pairs)) \
        'BEGIN { printf "  ren.exe under wine  %.1f ms per file (%d pairs, one run)\n", ns / 1e6 / files, files / 2 }'
else
    echo "  (ren.exe under wine not timed: build it into build-windows/ and install wine)"
fi
