# shellcheck shell=bash
# Sourced by run-all.sh: what the suite may leave behind.
#   snapshot TMP HOME CHECKOUT   the entries of the temporary folder TMP (depth
#                                1) and of the home HOME (depth 3), a line
#                                each, sorted, the checkout CHECKOUT and all
#                                its builds left out wherever it lies
# Run as a script, it checks itself: a file left in the temporary folder, one
# in the home and one two levels down in a folder of the home that was there
# before (as wine's cache, ~/.cache/wine/) are found, and the checkout's
# builds in the home are not.
snapshot() {
    {
        find "$1" -mindepth 1 -maxdepth 1 2>/dev/null
        find "$2" -mindepth 1 -maxdepth 3 2>/dev/null
    } | awk -v checkout="$3" '$0 != checkout && index($0, checkout "/") != 1' | sort
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    place=$(mktemp -d "${TMPDIR:-/tmp}/ren-leftovers-XXXXXX")
    trap 'rm -rf "$place"' EXIT
    mkdir -p "$place/tmp" "$place/home/ren/build" "$place/home/.cache/wine"
    before=$(snapshot "$place/tmp" "$place/home" "$place/home/ren")
    touch "$place/tmp/left" "$place/home/ren/build/made" "$place/home/.left" \
        "$place/home/.cache/wine/left"
    mkdir -p "$place/home/ren/build-windows/deep/er"
    left=$(comm -13 <(echo "$before") <(snapshot "$place/tmp" "$place/home" "$place/home/ren"))
    expected=$(printf '%s\n' "$place/home/.left" "$place/home/.cache/wine/left" \
        "$place/tmp/left" | sort)
    if [ "$left" != "$expected" ]; then
        echo "leftovers.sh: found left behind:" >&2
        echo "$left" >&2
        exit 1
    fi
    echo "leftovers.sh: a file left in the temporary folder, in the home and deep in a folder of the home is found; the checkout's builds are not"
fi
