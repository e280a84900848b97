#!/usr/bin/env bash
# Checks that the README tells a newcomer the truth about the tree:
#   - every path of its Layout table is there, and every file of the
#     project lies under one of them (a folder ending in /, a file, or a
#     pattern such as src/names.*);
#   - the packages its Build and test part lists are the ones run-all.sh
#     installs, no more and no fewer.
#   readme.sh ROOT
# With --self-check it checks itself instead: on a small tree of its own it
# passes a true README and fails one with a file no Layout row covers, a row
# whose path is gone, or another list of packages.
#   readme.sh --self-check
set -euo pipefail

if [ "${1:-}" = --self-check ]; then
    # shellcheck disable=SC2317 # make_tree is called by self_check
    make_tree() {
        rm -rf "$place/tree"
        mkdir -p "$place/tree/src" "$place/tree/tests"
        # shellcheck disable=SC2016 # the backquotes are the README's
        printf '%s\n' '## Build and test' '' '    apt-get install -y cmake g++' '' '## Layout' '' \
            '| path | what it holds |' '| ---- | ---- |' '| `src/` | the program |' \
            '| `tests/run-*.sh` | the suite |' '| `README.md` | this page |' '' '## License' \
            > "$place/tree/README.md"
        touch "$place/tree/src/main.cpp"
        printf '%s\n' 'packages=(cmake g++)' > "$place/tree/tests/run-all.sh"
    }
    # shellcheck source-path=SCRIPTDIR source=self-check.sh
    . "$(dirname "$0")/self-check.sh"
    self_check readme.sh make_tree -- '{tree}' -- \
        'a file no row covers:touch notes.txt' \
        'a file no pattern covers:touch tests/other.sh' \
        'a row whose path is gone:rm -r src' \
        'a package list that differs:sed -i s/g++/clang/ tests/run-all.sh'
fi

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
readme="$root/README.md"
fail() { echo "readme.sh: $*" >&2; exit 1; }

# The project's files, a line each, relative to the root.
project_files() {
    if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$root" ls-files
    else
        (cd "$root" && find . -type d \( -name '.git' -o -path './build*' \) -prune -o -type f -print |
            sed 's|^\./||')
    fi
}

# The paths in the first column of the Layout table, a line each.
layout_paths() {
    # shellcheck disable=SC2016 # the backquotes are the README's
    sed -n '/^## Layout/,/^## /p' "$readme" | grep '^| `' | cut -d '|' -f 2 |
        grep -o '`[^`]*`' | tr -d '`'
}

mapfile -t paths < <(layout_paths)
[ ${#paths[@]} -gt 0 ] || fail "the README has no Layout table"
for path in "${paths[@]}"; do
    # shellcheck disable=SC2206 # the pattern is meant to be expanded
    matches=($root/$path)
    [ -e "${matches[0]}" ] || fail "the Layout names $path, which is not in the tree"
done
while read -r file; do
    covered=false
    for path in "${paths[@]}"; do
        case $path in
        */) [[ $file == "$path"* ]] && covered=true ;;
        *)
            # shellcheck disable=SC2053 # the path may be a pattern
            [[ $file == $path ]] && covered=true
            ;;
        esac
        $covered && break
    done
    $covered || fail "$file is in the tree, but no row of the README's Layout covers it"
done < <(project_files)

# The packages, as run-all.sh's array and as the README's install line.
# One word a line.
words() { tr -s ' ' '\n' | grep -v '^$'; }
installed=$(sed -n '/^packages=(/,/)/p' "$root/tests/run-all.sh" | sed 's/^packages=(//; s/)$//' |
    words | sort)
listed=$(sed -n '/^## Build and test/,/^## /p' "$readme" | sed -n '/apt-get install/,/^$/p' |
    sed 's/[\\]$//' | words | grep -vx -e apt-get -e install -e -y -e --no-install-recommends | sort)
[ -n "$installed" ] || fail "run-all.sh has no packages array"
if [ "$installed" != "$listed" ]; then
    fail "the README lists other packages than run-all.sh installs:
$(diff <(echo "$listed") <(echo "$installed") | grep '^[<>]' | sed 's/^</  README only:/; s/^>/  run-all.sh only:/')"
fi
echo "readme.sh: the Layout covers the tree, and the packages are the ones the suite installs"
