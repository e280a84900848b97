#!/usr/bin/env bash
# Runs the end-to-end cases against the Windows build, under wine, with the
# Windows command interpreter doing the renames.
#   with-wine.sh E2E_TESTS REN_EXE [gtest options]
set -euo pipefail

e2e_tests=$1
ren_exe=$(realpath "$2")
shift 2

# shellcheck source=wine-prefix.sh
. "$(dirname "$0")/wine-prefix.sh"

# A prefix of its own, made once before the cases, so that no case pays for
# wine's first start and nothing of the user's own prefix is touched.
prefix=$(mktemp -d "${TMPDIR:-/tmp}/ren-wine-XXXXXX")
cleanup() {
    stop_wine_prefix
    rm -rf "$prefix"
}
trap cleanup EXIT
start_wine_prefix "$prefix"

quoted_exe=$(printf '%q' "$ren_exe")
REN_PROGRAM="wine $quoted_exe" REN_TARGET=windows "$e2e_tests" "$@"
