# shellcheck shell=bash
# Sourced by the benchmark scripts, which set $work first.
#   prepare PAIRS [OTHERS]  makes $work/f afresh: PAIRS pairs of empty files,
#                     and OTHERS other files beside them (none by default)
#   check PAIRS WHO   fails unless every pair in $work/f has its numbered
#                     names and no old name is left
#   now               the clock, in nanoseconds
#   median N...       the median of the numbers given
prepare() {
    # shellcheck disable=SC2154 # set by the script that sources this
    rm -rf "$work/f"
    mkdir "$work/f"
    (
        cd "$work/f" || exit 1
        : > sample.in
        : > sample.out
        seq 2 "$1" | sed 's/.*/test&.in\ntest&.out/' | xargs -r touch
        if [ "${2:-0}" -gt 0 ]; then
            seq 1 "$2" | sed 's/.*/notes&.txt/' | xargs -r touch
        fi
    )
}

check() {
    local names
    names=$(cd "$work/f" && find . -mindepth 1 -name '.[0-9]*' | wc -l)
    if [ "$names" != $((2 * $1)) ] || [ -n "$(cd "$work/f" && find . -name 'test*' -o -name 'sample*')" ]; then
        echo "not every file was renamed by $2" >&2
        exit 1
    fi
}

now() { date +%s%N; }

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
