#!/usr/bin/env bash
# Installs what the build needs (Debian's cmake, make and g++, through sudo
# when not run as root), builds the program alone, build/ren (the tests are
# tests/run-all.sh's), with all that `cmake --install build` then installs,
# and shows it at work on a scratch folder of three sample pairs that it
# makes and removes again: the folder before and after, what ren printed, and
# its exit status. It touches nothing else. REN_BUILD_DIR names another build
# folder than build/; CMAKE_BUILD_PARALLEL_LEVEL the number of build jobs
# (all cores where it is not set).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
build=${REN_BUILD_DIR:-$root/build}

missing=()
for tool in cmake make g++; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    install="apt-get update && apt-get install -y --no-install-recommends cmake make g++"
    as_root=()
    says_how() {
        echo "build.sh: $1; run this as root, then build.sh again:" >&2
        echo "  $install" >&2
        exit 1
    }
    if [ "$(id -u)" != 0 ]; then
        # sudo asks for a password only where someone can type it.
        command -v sudo >/dev/null || says_how "${missing[*]} missing, and there is no sudo"
        [ -t 0 ] || sudo -n true 2>/dev/null ||
            says_how "${missing[*]} missing, and sudo needs a password no one can type here"
        as_root=(sudo)
    fi
    echo "== Installing ${missing[*]}"
    "${as_root[@]}" apt-get update -q >/dev/null || says_how "apt-get update failed"
    # apt's progress, a line a package; a failure still fails the step.
    if ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
        --no-install-recommends cmake make g++ |
        { grep --line-buffered -E '^(Setting up|[0-9]+ upgraded)' || true; }; then
        says_how "the install failed"
    fi
fi

echo "== Building $build/ren"
cmake -S "$root" -B "$build" -DREN_BUILD_TESTS=OFF >/dev/null
# Everything, not the program alone: the manual page and the program that
# `cmake --install` takes are built too.
# CMake's own variable for the number of build jobs, where it is set; all
# cores otherwise.
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
cmake --build "$build" -j "$jobs" >/dev/null
echo "$build/ren"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/ren-try-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
for name in sample.in sample.out test2.in test2.out test3.in test3.out; do
    echo "the content of $name" > "$name"
done
echo
echo "== A scratch folder of three pairs, $scratch:"
ls -A
echo
echo "== echo 3 | ren"
status=0
echo 3 | "$build/ren" || status=$?
echo "(exit status $status)"
echo
echo "== Afterwards:"
ls -A
echo "-- .info:"
cat .info
echo
echo "== echo 3 | ren, once more"
status=0
echo 3 | "$build/ren" || status=$?
echo "(exit status $status)"
