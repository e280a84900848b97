#!/usr/bin/env bash
# Times ren as a whole process against the floor, bench/floor.c: a minimal C
# program, linked as ren is, that does the least work the job needs (reads
# the count and the folder, writes .info through a new file flushed and moved
# into place, makes one no-replace rename call per file, writes each
# failure's line through one buffered stream). bench/harness.cpp runs the two in turn on fresh folders
# of empty files, checks every run's outcome, and prints a table of medians
# for 3, 50, 1,000 and 10,000 pairs, for 1,000 pairs in Polygon's layout
# (--from polygon), for 10,000 pairs whose new names are all taken, and for a finished folder of 10,000 pairs run again; then ren
# overtaken, an undo, and a contest of twelve folders in one call against a
# call a folder. Then, for comparison, a shell loop of `mv -n` per file; and last
# bench/wine.sh, ren.exe under wine against its floor, bench/floor_windows.c,
# and a hand-written batch file.
#   bench/run.sh [SCALE]     SCALE multiplies the number of runs (default 1)
# Needs a built ren in build/ (cmake -S . -B build && cmake --build build),
# and gcc with the static C library.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
scale=${1:-1}
ren="$root/build/ren"
[ -x "$ren" ] || { echo "build ren first: $ren is missing" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ren-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
# The floor is linked the way ren is.
linking=-static
file -L "$ren" | grep -q 'statically linked' || linking=
gcc -std=c11 -O2 $linking -o "$work/floor.built" "$root/bench/floor.c"
echo "ren and the floor linked ${linking:-against the shared C library}"
g++ -std=c++17 -O2 -I "$root/tests/support" -o "$work/harness" "$root/bench/harness.cpp" \
    "$root/tests/support/files.cpp"
# Both programs are timed from copies made the same way: a file just written
# by the linker was measured to start some 7% slower than a copy of it.
cp "$work/floor.built" "$work/floor"
cp "$ren" "$work/ren"
sync

echo "ren against the floor: whole processes on one processor, medians, runs in turn on fresh folders"
"$work/harness" "$work/ren" "$work/floor" "$work" "$scale"

# shellcheck source-path=SCRIPTDIR source=folders.sh
. "$root/bench/folders.sh"

mv_loop() {
    mv -n sample.in .1.in
    mv -n sample.out .1.out
    local k
    for ((k = 2; k <= $1; ++k)); do
        mv -n "test$k.in" ".$k.in"
        mv -n "test$k.out" ".$k.out"
    done
}

# The mv loop on 1,000 pairs against ren on the same, three runs each.
declare -a t_ren t_mv
for _ in 1 2 3; do
    prepare 1000
    start=$(now); (cd "$work/f" && echo 1000 | "$ren"); t_ren+=($(($(now) - start)))
    check 1000 ren
    prepare 1000
    start=$(now); (cd "$work/f" && mv_loop 1000); t_mv+=($(($(now) - start)))
    check 1000 "the mv loop"
done
awk -v r="$(median "${t_ren[@]}")" -v m="$(median "${t_mv[@]}")" \
    'BEGIN { printf "\nmv -n loop on 1,000 pairs: %.1f ms, %.0f times ren\n", m / 1e6, m / r }'

# The Windows build under wine, against the batch file a user would write.
if [ -f "$root/build-windows/ren.exe" ] && command -v wine >/dev/null; then
    echo
    echo "ren.exe under wine against a hand-written batch file: medians, runs in turn on fresh folders"
    bash "$root/bench/wine.sh" "$scale"
else
    echo "(ren.exe under wine not timed: build it into build-windows/ and install wine)"
fi
