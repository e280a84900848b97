#!/usr/bin/env bash
# Builds ren and runs the whole test suite (run as root, it first installs
# what the suite needs on a Debian machine, as CI does):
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

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    step "Installing what the suite needs"
    export DEBIAN_FRONTEND=noninteractive
    # wine32 runs the 32-bit ren.exe; it comes from the i386 architecture.
    # The FUSE file systems (FAT, exFAT) and strace serve end-to-end cases;
    # lintian and dpkg-dev check the Debian package.
    dpkg --add-architecture i386
    apt-get update -q
    apt-get install -y -q --no-install-recommends \
        cmake make g++ libgtest-dev \
        clang clang-tidy libclang-rt-14-dev \
        g++-mingw-w64-i686 wine wine32:i386 file man-db gzip bsdutils \
        fusefat dosfstools exfat-fuse exfatprogs fuse3 strace lintian dpkg-dev >/dev/null
fi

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
    bash "$root/tests/packages.sh" zip "$unpacked"
    windows_args=(-DREN_WINDOWS_EXE="$unpacked/ren.exe" -DREN_WINDOWS_BUILD="$root/build-windows")
else
    skip "the Windows cases" "g++-mingw-w64-i686, wine and wine32:i386"
fi

step "Native build and tests"
cmake -S "$root" -B "$root/build" -DREN_WARNINGS_AS_ERRORS=$werror -DREN_BUILD_TESTS=ON \
    -DREN_STATIC=ON -DREN_WINDOWS_EXE= -DREN_WINDOWS_BUILD= \
    "${windows_args[@]}" >/dev/null
cmake --build "$root/build" -j "$jobs"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

step "Packages and a build without GoogleTest"
bash "$root/tests/packages.sh" deb "$root"
