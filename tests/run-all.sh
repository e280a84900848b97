#!/usr/bin/env bash
# Builds ren and runs the whole test suite:
#   - the unit tests and the end-to-end cases against the native program;
#   - the same end-to-end cases against the 32-bit Windows build under wine,
#     when the MinGW-w64 cross compiler and wine are installed.
# With CI=true, warnings are errors and nothing may be skipped.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
in_ci=false
[ "${CI:-}" = true ] && in_ci=true
werror=OFF
$in_ci && werror=ON

step() { printf '\n== %s\n' "$*"; }

windows_args=()
if command -v i686-w64-mingw32-g++ >/dev/null && command -v wine >/dev/null; then
    step "Windows build (ren.exe, 32-bit)"
    cmake -S "$root" -B "$root/build-windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
        -DREN_WARNINGS_AS_ERRORS=$werror >/dev/null
    cmake --build "$root/build-windows" -j "$jobs"
    windows_args=(-DREN_WINDOWS_EXE="$root/build-windows/ren.exe")
else
    if $in_ci; then
        echo "CI: the Windows cases need i686-w64-mingw32-g++ and wine; they may not be skipped" >&2
        exit 1
    fi
    step "Skipping the Windows cases: install g++-mingw-w64-i686, wine and wine32:i386 to run them"
fi

step "Native build and tests"
cmake -S "$root" -B "$root/build" -DREN_WARNINGS_AS_ERRORS=$werror -DREN_WINDOWS_EXE= \
    "${windows_args[@]}" >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
