#!/usr/bin/env bash
# shellcheck disable=SC2016 # the backquotes are the table's own
# Checks that docs/how-it-works.md's table of where each rule lives is true:
# every function it names in its "decided by" column is defined in a file
# it names in that cell (a name such as src/platform/process_*.cpp stands
# for each platform's file), and every test it names in its "tested by"
# column is a suite or case of the suite's sources.
#   rule_table.sh ROOT
# With --self-check it checks itself instead: on a small tree of its own it
# passes a true table and fails one whose function, source file or test is
# gone.
#   rule_table.sh --self-check
set -euo pipefail

if [ "${1:-}" = --self-check ]; then
    # A tree with one rule, and what each spoiled copy of it changes.
    # shellcheck disable=SC2317 # make_tree is called by self_check
    make_tree() {
        rm -rf "$place/tree"
        mkdir -p "$place/tree/docs" "$place/tree/src" "$place/tree/tests"
        printf '%s\n' '## Where each rule lives' '' '| rule | decided by | tested by |' \
            '| --- | --- | --- |' '| a rule | `decide` in `src/rule.cpp` | `Rules.AreKept` |' \
            '' '## The run' > "$place/tree/docs/how-it-works.md"
        printf '%s\n' 'int decide(int value)' '{' '    return value;' '}' > "$place/tree/src/rule.cpp"
        printf '%s\n' 'TEST(Rules, AreKept)' '{' '}' > "$place/tree/tests/rule_test.cpp"
    }
    # shellcheck source-path=SCRIPTDIR source=self-check.sh
    . "$(dirname "$0")/self-check.sh"
    self_check rule_table.sh make_tree -- '{tree}' -- \
        'its function gone:sed -i s/decide/decided/ src/rule.cpp' \
        'its source file gone:rm src/rule.cpp' \
        'its test case gone:sed -i s/AreKept/AreLost/ tests/rule_test.cpp' \
        'its test suite gone:sed -i s/Rules/Others/ tests/rule_test.cpp'
fi

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
doc="$root/docs/how-it-works.md"
fail() { echo "rule_table.sh: $*" >&2; exit 1; }

rows=$(sed -n '/^## Where each rule lives/,/^## /p' "$doc" | grep '^| ' | tail -n +3)
[ -n "$rows" ] || fail "no table of rules in $doc"
count=0
while IFS= read -r row; do
    decided=$(cut -d '|' -f 3 <<<"$row")
    tested=$(cut -d '|' -f 4 <<<"$row")
    mapfile -t files < <(grep -o '`src/[^`]*`' <<<"$decided" | tr -d '`')
    [ ${#files[@]} -gt 0 ] || fail "no source file named in: $row"
    # The function names: the backquoted words that are no path.
    while read -r name; do
        [ -n "$name" ] || continue
        found=false
        for file in "${files[@]}"; do
            # shellcheck disable=SC2206 # the name may be a pattern
            matches=($root/$file $root/${file%.*}.hpp)
            for match in "${matches[@]}"; do
                [ -f "$match" ] || continue
                # A function, a member (PairTable::for_each) or a type.
                if grep -Eq "(^|[ *&:.])${name##*::}\(|^(class|struct|enum class) $name\b" \
                    "$match"; then
                    found=true
                fi
            done
        done
        $found || fail "$name is not in ${files[*]}"
    done < <(grep -o '`[A-Za-z_:]*`' <<<"$decided" | tr -d '`' | grep -v '^src/')
    while read -r test; do
        [ -n "$test" ] || continue
        suite=${test%%.*}
        case_name=${test#*.}
        grep -Eqr "TEST(_P|_F)?\($suite, |, $suite,|INSTANTIATE_TEST_SUITE_P\([A-Za-z]*, $suite\b" \
            "$root/tests" || fail "no test suite $suite (in: $row)"
        if [ "$case_name" != "$test" ]; then
            grep -Eqr "\($suite, $case_name\)" "$root/tests" || fail "no test $test"
        fi
    done < <(grep -o '`[A-Za-z.]*`' <<<"$tested" | tr -d '`')
    count=$((count + 1))
done <<<"$rows"
echo "rule_table.sh: $count rules, each function and test found"
