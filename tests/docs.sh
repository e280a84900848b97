#!/usr/bin/env bash
# Checks that the help, the manual page, the README and the full rules
# agree: every option that the program's usage text (its --help) knows
# appears in ren.1.in, in README.md and in docs/reference.md, and every
# exit status it knows has its row in each text's part on the exit status
# (a "| N |" row of the README's and the reference's "## Exit status"
# table, a ".B N" entry of the manual's EXIT STATUS), a signal's status its
# "(N)" there.
#   docs.sh ROOT PROGRAM
# With --self-check it checks itself instead: on a copy of the real texts
# and the real usage it must pass them as they are, and fail each copy
# spoiled one way: an option or a status left out of one text, even where
# the text still holds its digits or its letter elsewhere.
#   docs.sh --self-check ROOT PROGRAM
# shellcheck disable=SC2016 # the backquotes are the texts' own
set -euo pipefail

fail() { echo "docs.sh: $*" >&2; exit 1; }

if [ "${1:-}" = --self-check ]; then
    source_root=${2:?usage: docs.sh --self-check ROOT PROGRAM}
    source_program=${3:?usage: docs.sh --self-check ROOT PROGRAM}
    usage_copy=$("$source_program" --help) || fail "$source_program --help failed"
    # shellcheck disable=SC2317 # make_tree is called by self_check
    make_tree() {
        rm -rf "$place/tree"
        mkdir -p "$place/tree/docs"
        cp "$source_root/README.md" "$source_root/ren.1.in" "$place/tree/"
        cp "$source_root/docs/reference.md" "$place/tree/docs/"
        printf '%s\n' "$usage_copy" > "$place/tree/usage.txt"
        printf '%s\n' '#!/bin/sh' 'cat "$(dirname "$0")/usage.txt"' > "$place/tree/ren"
        chmod +x "$place/tree/ren"
    }
    # Each status row is spoiled by its digits alone: the texts name 0, 1,
    # 2 and 130 elsewhere too (test2.in, .1.in, "exits 0").
    spoils=()
    for status in 0 1 2 130; do
        spoils+=(
            "the README without the row of status $status:sed -i 's/^| $status |/| x |/' README.md"
            "the reference without the row of status $status:sed -i 's/^| $status |/| x |/' docs/reference.md"
            "the manual without the entry of status $status:sed -i 's/^\\.B $status\$/.B x/' ren.1.in")
    done
    # shellcheck source-path=SCRIPTDIR source=self-check.sh
    . "$(dirname "$0")/self-check.sh"
    self_check docs.sh make_tree -- '{tree}' '{tree}/ren' -- "${spoils[@]}" \
        'the README without the status of SIGTERM:sed -i "s/(143)/(SIGTERM)/" README.md' \
        'the manual without the status of SIGHUP:sed -i "s/(129)/(SIGHUP)/" ren.1.in' \
        'the reference with no exit status part:sed -i "s/^## Exit status$/## Statuses/" docs/reference.md' \
        'the README without an option:sed -i "s/--zeros/--zero/g" README.md' \
        'the reference without a long option:sed -i "s/--check/--chek/g" docs/reference.md' \
        'the manual without -a but with --auto:sed -i -E "s/(^|[^-])\\\\-a([^a-z-]|\$)/\\1\\\\-x\\2/g" ren.1.in' \
        'the README without -a but with --auto:sed -i -E ":a; s/(^|[^-])-a([^a-z-]|\$)/\\1-x\\2/g; ta" README.md' \
        'a usage with a status the texts lack:sed -i "s/^  130 /  131 /" usage.txt'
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
# each a row of the texts, and the signals' statuses named there.
exit_part=$(sed -n '/^Exit status:/,/^$/p' <<<"$usage")
rows=$(grep -oE '^  [0-9]+' <<<"$exit_part" | grep -oE '[0-9]+' | sort -un || true)
signals=$(grep -oE '[0-9]{3} by' <<<"$exit_part" | grep -oE '[0-9]+' | sort -un || true)
[ -n "$rows" ] || fail "the usage names no exit status"

# The lines of a text's part under the heading given, up to the next
# heading of its level (the second argument, how every such heading starts).
part_under() {
    awk -v heading="$1" -v start="$2" \
        '$0 == heading { on = 1; next } index($0, start) == 1 { on = 0 } on'
}

manual=$(sed 's/\\-/-/g' "$root/ren.1.in")
for text in README.md docs/reference.md ren.1.in; do
    if [ "$text" = ren.1.in ]; then
        body=$manual
        statuses=$(part_under '.SH "EXIT STATUS"' '.SH' <<<"$body")
        row='^\\.B %s$'
    else
        body=$(cat "$root/$text")
        statuses=$(part_under '## Exit status' '## ' <<<"$body")
        row='^\\| %s \\|'
    fi
    [ -n "$statuses" ] || fail "$text has no part on the exit status"
    while read -r option; do
        grep -qE -- "(^|[^a-z-])${option}([^a-z-]|\$)" <<<"$body" ||
            fail "$text does not name the option $option that the usage names"
    done <<<"$options"
    while read -r status; do
        # shellcheck disable=SC2059 # the row's pattern is the format
        grep -qE -- "$(printf "$row" "$status")" <<<"$statuses" ||
            fail "$text has no row of the exit status $status that the usage names"
    done <<<"$rows"
    while read -r status; do
        [ -z "$status" ] || grep -qF -- "($status)" <<<"$statuses" ||
            fail "$text does not name the exit status $status that the usage names"
    done <<<"$signals"
done
echo "docs.sh: the manual, the README and the reference name all $(wc -l <<<"$options") options and $(wc -l <<<"$rows") statuses (and $(wc -w <<<"$signals") of signals) of the usage"
