#!/usr/bin/env bash
# Runs the Windows layer's unit tests under wine, in a prefix and a scratch
# folder of their own.
#   wine-unit.sh WINDOWS_UNIT_TESTS_EXE [gtest options]
set -euo pipefail

exe=$(realpath "$1")
shift

# shellcheck source-path=SCRIPTDIR source=wine-prefix.sh
. "$(dirname "$0")/wine-prefix.sh"

prefix=$(mktemp -d "${TMPDIR:-/tmp}/ren-wine-unit-XXXXXX")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ren-wine-unit-run-XXXXXX")
trap 'stop_wine_prefix; rm -rf "$prefix" "$scratch"' EXIT
# Wine's server socket, and whatever else it keeps there, go with the prefix.
mkdir "$prefix/tmp"
export TMPDIR="$prefix/tmp"
start_wine_prefix "$prefix"
cd "$scratch"
wine "$exe" "$@"
