# shellcheck shell=bash
# The self-check of a check script, which tests/readme.sh, rule_table.sh and
# docs.sh source (run as a script, it checks itself: below): the check must pass the tree that make_tree makes in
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

# Run as a script, bash self-check.sh --self-check checks self_check itself:
# with a check that tells the true tree from a spoiled one it must pass; with
# one that passes every tree, or refuses the true one, it must fail. The
# check is this script again, as --judge HOW TREE: "fair" passes a tree whose
# file "state" holds "true", "lenient" passes any, "harsh" none.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    case ${1:-} in
    --judge)
        case $2 in
        fair) [ "$(cat "$3/state")" = true ] ;;
        lenient) true ;;
        *) false ;;
        esac
        exit
        ;;
    --self-check) ;;
    *)
        echo "usage: self-check.sh --self-check" >&2
        exit 2
        ;;
    esac
    # shellcheck disable=SC2317 # make_tree is called by self_check
    make_tree() {
        rm -rf "$place/tree"
        mkdir -p "$place/tree"
        echo true > "$place/tree/state"
    }
    # Whether self_check passes the check given, on a tree spoiled one way.
    passes() {
        (self_check self-check.sh make_tree -- --judge "$1" '{tree}' -- \
            'a tree spoiled:echo false > state') >/dev/null 2>&1
    }
    passes fair || { echo "self-check.sh: self_check fails a fair check" >&2; exit 1; }
    fails() { echo "self-check.sh: self_check passes a check that $*" >&2; exit 1; }
    ! passes lenient || fails "passes a spoiled tree"
    ! passes harsh || fails "refuses the true tree"
    echo "self-check.sh: passes a fair check, and fails one that passes a spoiled tree and one that refuses the true tree"
fi
