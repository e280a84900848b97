# shellcheck shell=bash
# The self-check of a check script, which tests/readme.sh, rule_table.sh and
# docs.sh source: the check must pass the tree that make_tree makes in
# "$place/tree", and fail each copy of it spoiled by one of the commands
# given (each "what it spoils:command", run in the tree).
#   self_check NAME MAKE_TREE -- CHECK_ARGUMENT... -- SPOIL...
# The check is run as bash "$0" with the arguments given, where "{tree}"
# stands for the tree. Exits: 0 where the check held, 1 where it did not.
self_check() {
    local name=$1 make=$2
    shift 3
    local arguments=()
    while [ "$1" != -- ]; do
        arguments+=("$1")
        shift
    done
    shift
    place=$(mktemp -d "${TMPDIR:-/tmp}/ren-$name-XXXXXX")
    trap 'rm -rf "$place"' EXIT
    verdict() {
        if bash "$0" "${arguments[@]//\{tree\}/$place/tree}" >/dev/null 2>&1; then
            echo passes
        else
            echo fails
        fi
    }
    "$make"
    [ "$(verdict)" = passes ] || { echo "$name: the true tree is refused" >&2; exit 1; }
    local spoil
    for spoil in "$@"; do
        "$make"
        (cd "$place/tree" && eval "${spoil#*:}")
        if [ "$(verdict)" != fails ]; then
            echo "$name: a tree with ${spoil%%:*} passes" >&2
            exit 1
        fi
    done
    echo "$name: passes the true tree, and fails each of its $# spoiled copies"
    exit 0
}
