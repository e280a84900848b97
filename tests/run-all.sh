#!/usr/bin/env bash
# Builds ren and runs the whole test suite (run as root, it first installs
# what the suite needs on a Debian machine, as CI does):
#   - the formatting of the sources (clang-format) and every shell script
#     (shellcheck);
#   - the unit tests and the end-to-end cases against the native program;
#   - the same suite built with clang under AddressSanitizer and
#     UndefinedBehaviorSanitizer, with bounded fuzz runs of the count reader
#     and of whole runs (REN_FUZZ_SECONDS, 30 by default), when clang is
#     installed;
#   - the same end-to-end cases against the 32-bit Windows build under wine,
#     as a user gets it: ren.exe unpacked from the zip that cpack makes, when
#     the MinGW-w64 cross compiler and wine are installed;
#   - clang-tidy on the program's sources, when it is installed;
#   - the packages and a build without GoogleTest (tests/packages.sh).
# Everything it starts keeps its temporary files, its home and its caches
# in one scratch folder of its own, removed at the end: the machine is left
# as it was found, wherever the checkout lies, and no process of the suite
# runs on (in CI, both checked).
# With CI=true, warnings are errors and nothing may be skipped.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
in_ci=false
[ "${CI:-}" = true ] && in_ci=true
werror=OFF
$in_ci && werror=ON
version=$(sed -n 's/^project(ren VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

step() { printf '\n== %s\n' "$*"; }

# The Debian packages the suite uses.
packages=(cmake make g++ libgtest-dev clang clang-tidy clang-format libclang-rt-14-dev
    g++-mingw-w64-i686 wine wine32:i386 file man-db gzip bsdutils shellcheck
    fusefat dosfstools exfat-fuse exfatprogs fuse3 e2fsprogs strace lintian dpkg-dev)
install_line="dpkg --add-architecture i386 && apt-get update && apt-get install -y --no-install-recommends ${packages[*]}"

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    step "Installing what the suite needs"
    export DEBIAN_FRONTEND=noninteractive
    # wine32 runs the 32-bit ren.exe; it comes from the i386 architecture.
    # The FUSE file systems (FAT, exFAT) and strace serve end-to-end cases;
    # lintian and dpkg-dev check the Debian package.
    dpkg --add-architecture i386
    echo "-- updating the package lists"
    apt-get update -q
    echo "-- installing: ${packages[*]}"
    # Its progress, a line a package; a failure still fails the step.
    apt-get install -y -q --no-install-recommends "${packages[@]}" |
        { grep --line-buffered -E '^(Setting up|[0-9]+ upgraded)' || true; }
else
    # Says at the start what is missing, not when a step fails on it.
    missing=()
    for tool in cmake make g++ clang++ clang-tidy clang-format shellcheck i686-w64-mingw32-g++ \
        wine strace lintian dpkg-shlibdeps file script; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    [ -f /usr/include/gtest/gtest.h ] || missing+=("GoogleTest (libgtest-dev)")
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Missing here: ${missing[*]}." >&2
        echo "Run this as root to install what the suite needs, or run this script as root:" >&2
        echo "  $install_line" >&2
        if $in_ci || ! command -v cmake >/dev/null || ! command -v g++ >/dev/null ||
            [ ! -f /usr/include/gtest/gtest.h ]; then
            exit 1
        fi
        echo "Going on without them; the steps that need them are skipped." >&2
    fi
fi

# Runs the cases of a build, keeping CTest's summary, under the build
# folder's name, to say at the end what was skipped where.
run_ctest() {
    local dir=$1
    shift
    mkdir -p "$scratch/ctest-logs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@" |
        tee "$scratch/ctest-logs/$(basename "$dir").log"
}

# Says how many cases CTest skipped, and for each build folder that skipped
# any, which and how to see why; whatever the outcome of the runs.
say_skipped() {
    local log dir total=0
    local -a names
    for log in "$scratch"/ctest-logs/*.log; do
        [ -f "$log" ] || continue
        mapfile -t names < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log")
        [ ${#names[@]} = 0 ] && continue
        total=$((total + ${#names[@]}))
        dir=$(basename "$log" .log)
        echo "${#names[@]} skipped in $dir (ctest --test-dir $dir -V -R NAME shows why):"
        printf '  %s\n' "${names[@]}"
    done
    echo "$total cases were skipped here"
}

if [ "$(id -u)" != 0 ]; then
    step "Not run as root: the cases that mount file systems (FUSE, loop devices), run as another user, or need root's rights will be skipped"
fi

# Says what is skipped and what would run it; in CI nothing may be skipped.
skip() {
    if $in_ci; then
        echo "CI: $1 cannot be skipped; install $2" >&2
        exit 1
    fi
    step "Skipping $1: install $2 to run it"
}

# The suite's scratch folder: temporary files, the home and the caches of
# everything it starts (wine, fontconfig, lintian) go there. It may be
# entered by the ordinary user some cases run as.
real_home=${HOME:-/root}
# shellcheck source-path=SCRIPTDIR source=leftovers.sh
. "$root/tests/leftovers.sh"

# shellcheck source-path=SCRIPTDIR source=processes.sh
. "$root/tests/processes.sh"
before=$(snapshot "${TMPDIR:-/tmp}" "$real_home" "$root")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ren-suite-XXXXXX")
chmod 755 "$scratch"
mkdir -p "$scratch/tmp" "$scratch/home"
chmod 1777 "$scratch/tmp"
cleanup() {
    status=$?
    [ -d "$scratch/ctest-logs" ] && step "Skipped" && say_skipped
    # Nothing the suite started may outlive it (a wine server, a process of
    # a wine prefix removed already): ended here, and in CI a failure.
    # Everything the suite starts carries REN_SUITE_RUN in its environment.
    lingering=$(processes_carrying "REN_SUITE_RUN=$scratch")
    if [ -n "$lingering" ]; then
        echo "the suite left running:" >&2
        echo "$lingering" >&2
        # shellcheck disable=SC2046
        kill -KILL $(echo "$lingering" | cut -d ' ' -f 1) 2>/dev/null || true
        if $in_ci && [ $status = 0 ]; then
            status=1
        fi
    fi
    rm -rf "$scratch"
    if $in_ci && [ $status = 0 ]; then
        left=$(comm -13 <(echo "$before") <(snapshot "$outer_tmp" "$real_home" "$root"))
        if [ -n "$left" ]; then
            echo "CI: the suite left behind:" >&2
            echo "$left" >&2
            exit 1
        fi
    fi
    exit $status
}
outer_tmp=${TMPDIR:-/tmp}
trap cleanup EXIT
export REN_SUITE_RUN="$scratch"
export TMPDIR="$scratch/tmp" HOME="$scratch/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache" XDG_DATA_HOME="$HOME/.local/share"
# wine's menus and file associations are of no use to the cases.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"

# The project's own files of a kind, from git where this is a checkout.
project_files() {
    if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$root" ls-files "$@"
    else
        local pattern
        for pattern in "$@"; do
            (cd "$root" && find . -type d -path './build*' -prune -o -type f -path "./$pattern" -print)
        done
    fi
}

if command -v clang-format >/dev/null && command -v shellcheck >/dev/null; then
    step "Formatting (clang-format) and shell scripts (shellcheck)"
    (cd "$root" && project_files '*.cpp' '*.hpp' '*.c' | xargs clang-format --dry-run -Werror)
    (cd "$root" && project_files '*.sh' build.sh .ci/run | xargs shellcheck -x)
    echo "formatted as .clang-format says; shellcheck finds nothing"
else
    skip "the formatting and shell script checks" "clang-format and shellcheck"
fi

if command -v clang++ >/dev/null; then
    step "Sanitizer build (clang, AddressSanitizer + UndefinedBehaviorSanitizer) and fuzzing"
    cmake -S "$root" -B "$root/build-sanitize" -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREN_SANITIZE=ON -DREN_FUZZ=ON \
        -DREN_FUZZ_SECONDS="${REN_FUZZ_SECONDS:-30}" -DREN_WARNINGS_AS_ERRORS=$werror >/dev/null
    cmake --build "$root/build-sanitize" -j "$jobs"
    run_ctest "$root/build-sanitize" -E '^clang_tidy'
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
    zip="$root/build-windows/ren-$version-win32.zip"
    [ -f "$zip" ] || { echo "cpack made no $zip" >&2; exit 1; }
    echo "$zip"
    rm -rf "$root/build-windows/unpacked"
    mkdir "$root/build-windows/unpacked"
    (cd "$root/build-windows/unpacked" && cmake -E tar xf "$zip")
    unpacked="$root/build-windows/unpacked/ren-$version-win32"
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
# Every case runs alone by the name ctest -N shows: given to ctest -R as it
# stands, it selects that case and no other (the set-up and clean-up cases
# of a fixture aside, which CTest adds to any case that needs them).
ctest --test-dir "$root/build" -N | sed -n 's/^ *Test *#[0-9]*: //p' > "$scratch/names"
[ -s "$scratch/names" ] || { echo "ctest lists no case" >&2; exit 1; }
# shellcheck disable=SC2016 # expanded by the shell xargs starts
unselectable=$(xargs -d '\n' -P "$jobs" -n 1 sh -c \
    'n=$(ctest --test-dir "$0" -N -FA ".*" -R "$1" | grep -c "^ *Test *#"); [ "$n" = 1 ] || echo "  $1 selects $n"' \
    "$root/build" < "$scratch/names")
if [ -n "$unselectable" ]; then
    echo "these case names, given to ctest -R, do not select their case alone:" >&2
    echo "$unselectable" >&2
    exit 1
fi
echo "each of the $(wc -l < "$scratch/names") cases runs alone by its name (ctest -R NAME)"
run_ctest "$root/build"

step "Packages and a build without GoogleTest"
bash "$root/tests/packages.sh" deb "$root"

step "Done"
