#!/usr/bin/env bash
# Builds ren and runs the whole test suite:
#   - the unit tests and the end-to-end cases against the native program;
#   - the same suite built with clang under AddressSanitizer and
#     UndefinedBehaviorSanitizer, with a bounded fuzz run of the count reader
#     (REN_FUZZ_SECONDS, 30 by default), when clang is installed;
#   - the same end-to-end cases against the 32-bit Windows build under wine,
#     as a user gets it: ren.exe unpacked from the zip that cpack makes, when
#     the MinGW-w64 cross compiler and wine are installed;
#   - clang-tidy on the program's sources, when it is installed;
#   - the packages and a build without GoogleTest (tests/packages.sh).
# With CI=true, warnings are errors and nothing may be skipped.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
in_ci=false
[ "${CI:-}" = true ] && in_ci=true
werror=OFF
$in_ci && werror=ON

step() { printf '\n== %s\n' "$*"; }

# Says what is skipped and what would run it; in CI nothing may be skipped.
skip() {
    if $in_ci; then
        echo "CI: $1 cannot be skipped; install $2" >&2
        exit 1
    fi
    step "Skipping $1: install $2 to run it"
}

if command -v clang++ >/dev/null; then
    step "Sanitizer build (clang, AddressSanitizer + UndefinedBehaviorSanitizer) and fuzzing"
    cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREN_SANITIZE=ON -DREN_FUZZ=ON \
        -DREN_FUZZ_SECONDS="${REN_FUZZ_SECONDS:-30}" -DREN_WARNINGS_AS_ERRORS=$werror >/dev/null
    cmake --build "$root/build-sanitize" -j "$jobs"
    ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs" -E '^clang_tidy'
else
    skip "the sanitizer and fuzz runs" "clang and libclang-rt-14-dev"
fi
command -v clang-tidy >/dev/null || skip "clang-tidy" "clang-tidy"

windows_args=()
if command -v i686-w64-mingw32-g++ >/dev/null && command -v wine >/dev/null; then
    step "Windows build (ren.exe, 32-bit)"
    cmake -S "$root" -B "$root/build-windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
        -DREN_WARNINGS_AS_ERRORS=$werror >/dev/null
    cmake --build "$root/build-windows" -j "$jobs"
    (cd "$root/build-windows" && cpack -G ZIP >/dev/null)
    zip=$(ls "$root"/build-windows/ren-*-win32.zip)
    echo "$zip"
    rm -rf "$root/build-windows/unpacked"
    mkdir "$root/build-windows/unpacked"
    (cd "$root/build-windows/unpacked" && cmake -E tar xf "$zip")
    unpacked=$(ls -d "$root"/build-windows/unpacked/ren-*-win32)
    [ "$(ls "$unpacked" | tr '\n' ' ')" = "LICENSE.txt README.txt ren.exe " ] ||
        { echo "the zip holds: $(ls "$unpacked")" >&2; exit 1; }
    for text in "$unpacked/README.txt" "$unpacked/LICENSE.txt"; do
        if [ "$(grep -c $'\r$' "$text")" != "$(wc -l < "$text")" ]; then
            echo "$text has lines without CR LF" >&2
            exit 1
        fi
    done
    windows_args=(-DREN_WINDOWS_EXE="$unpacked/ren.exe" -DREN_WINDOWS_BUILD="$root/build-windows")
else
    skip "the Windows cases" "g++-mingw-w64-i686, wine and wine32:i386"
fi

step "Native build and tests"
cmake -S "$root" -B "$root/build" -DREN_WARNINGS_AS_ERRORS=$werror -DREN_WINDOWS_EXE= -DREN_WINDOWS_BUILD= \
    "${windows_args[@]}" >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

step "Packages and a build without GoogleTest"
bash "$root/tests/packages.sh" "$root"
