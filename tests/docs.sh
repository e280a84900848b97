#!/usr/bin/env bash
# Checks that the help, the manual page, the README and the full rules
# agree: every option and every exit status that the program's usage text
# (its --help) knows appears in ren.1.in, in README.md and in
# docs/reference.md.
#   docs.sh ROOT PROGRAM
# With --self-check it checks itself instead: on a small tree of its own it
# passes texts that name everything and fails each that leaves out an option
# or a status.
#   docs.sh --self-check
# shellcheck disable=SC2016 # the backquotes are the texts' own
set -euo pipefail

fail() { echo "docs.sh: $*" >&2; exit 1; }

if [ "${1:-}" = --self-check ]; then
    # shellcheck disable=SC2317 # make_tree is called by self_check
    make_tree() {
        rm -rf "$place/tree"
        mkdir -p "$place/tree/docs"
        printf '%s\n' '#!/bin/sh' "printf 'Usage: ren [-n] [--zeros] < COUNT\n\nOptions:\n  -n, --dry-run  preview\n  --zeros        zeros\n\nExit status:\n  0    done\n  2    refused\n  130  interrupted; 143 by SIGTERM\n'" \
            > "$place/tree/ren"
        chmod +x "$place/tree/ren"
        printf '%s\n' '# ren' 'Use `-n` (`--dry-run`) or `--zeros`.' '' '| status | meaning |' \
            '| --- | --- |' '| 0 | done |' '| 2 | refused |' '| 130 | interrupted; 143 |' \
            > "$place/tree/README.md"
        cp "$place/tree/README.md" "$place/tree/docs/reference.md"
        printf '%s\n' '.SH OPTIONS' '.BR \-n ", " \-\-dry\-run' '.B \-\-zeros' \
            '.SH "EXIT STATUS"' '.TP' '.B 0' '.TP' '.B 2' '.TP' '.B 130' 'SIGTERM (143)' \
            > "$place/tree/ren.1.in"
    }
    # shellcheck source-path=SCRIPTDIR source=self-check.sh
    . "$(dirname "$0")/self-check.sh"
    self_check docs.sh make_tree -- '{tree}' '{tree}/ren' -- \
        'the README without an option:sed -i s/--zeros/--zero/ README.md' \
        'the manual without a long option:sed -i "s/dry\\\\-run/dry/" ren.1.in' \
        'the manual without a status:sed -i "/^.B 2$/d" ren.1.in' \
        'the README without a status:sed -i "/^| 2 |/d" README.md' \
        'the README without a signal status:sed -i s/143// README.md' \
        'the reference without an option:sed -i s/-n/-x/ docs/reference.md'
fi

root=${1:?usage: docs.sh ROOT PROGRAM}
program=${2:?usage: docs.sh ROOT PROGRAM}
usage=$("$program" --help) || fail "$program --help failed"

# The options: every -x and --word of the usage's first lines and of its
# Options part.
options=$( { sed -n '1,/^$/p' <<<"$usage"; sed -n '/^Options:/,/^$/p' <<<"$usage"; } |
    grep -oE '(^|[][ ,|(])--?[a-z][a-z-]*' | sed 's/^[][ ,|(]//' | sort -u)
[ -n "$options" ] || fail "the usage names no option"
# The statuses: the numbers that begin the lines of its Exit status part,
# and the signals' statuses named there.
statuses=$(sed -n '/^Exit status:/,/^$/p' <<<"$usage" |
    grep -oE '^  [0-9]+|[0-9]{3} by' | grep -oE '[0-9]+' | sort -un)
[ -n "$statuses" ] || fail "the usage names no exit status"

manual=$(sed 's/\\-/-/g' "$root/ren.1.in")
for text in README.md docs/reference.md ren.1.in; do
    body=$(cat "$root/$text")
    [ "$text" = ren.1.in ] && body=$manual
    while read -r option; do
        grep -qE -- "(^|[^a-z-])${option}([^a-z-]|\$)" <<<"$body" ||
            fail "$text does not name the option $option that the usage names"
    done <<<"$options"
    while read -r status; do
        case $text in
        ren.1.in) pattern="^\\.B ${status}\$|\\(${status}\\)|[^0-9]${status}[^0-9]" ;;
        *) pattern="^\\| ${status} \\||[^0-9]${status}[^0-9]" ;;
        esac
        grep -qE -- "$pattern" <<<"$body" ||
            fail "$text does not name the exit status $status that the usage names"
    done <<<"$statuses"
done
echo "docs.sh: the manual, the README and the reference name all $(wc -l <<<"$options") options and $(wc -l <<<"$statuses") statuses of the usage"
