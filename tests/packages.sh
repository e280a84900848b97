#!/usr/bin/env bash
# Checks what reaches users:
#   - configured without GoogleTest, the build still makes ren, its manual
#     page and `cmake --install`, says in one line that the tests are
#     skipped, and refuses to configure with CI=true;
#   - the Debian package from `cpack -G DEB` in build/ holds what it should;
#     on a throwaway machine (CI=true, as root) it is installed with dpkg,
#     the installed ren renames a folder of three pairs, `man -w ren` finds
#     its manual page, and `dpkg -r` leaves nothing of it behind.
#   packages.sh ROOT
# The Windows zip is made, unpacked and run under wine by run-all.sh.
set -euo pipefail

root=$1
jobs=$(nproc 2>/dev/null || echo 2)
work=$(mktemp -d "${TMPDIR:-/tmp}/ren-packages-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "packages: $*" >&2; exit 1; }

# Makes a folder of three pairs in DIR and runs REN there; checks the layout.
check_renames() {
    local ren=$1 dir=$2
    mkdir -p "$dir"
    (
        cd "$dir"
        for f in sample.in sample.out test2.in test2.out test3.in test3.out; do echo "$f" > "$f"; done
        echo 3 | "$ren" || fail "$ren exited with status $?"
        [ "$(ls -A | tr '\n' ' ')" = ".1.in .1.out .2.in .2.out .3.in .3.out .info " ] ||
            fail "$ren left: $(ls -A | tr '\n' ' ')"
        [ "$(cat .info)" = "$(printf '3\n1000')" ] || fail "$ren wrote .info as: $(cat .info)"
        [ "$(cat .3.out)" = test3.out ] || fail "$ren mixed up the files"
    )
}

echo "== Build without GoogleTest"
log="$work/configure.log"
env -u CI cmake -S "$root" -B "$work/build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$log" 2>&1 ||
    { cat "$log"; fail "configure without GoogleTest failed"; }
[ "$(grep -c 'tests are skipped' "$log")" = 1 ] || { cat "$log"; fail "no line says the tests are skipped"; }
grep 'tests are skipped' "$log"
cmake --build "$work/build" -j "$jobs" >/dev/null
cmake --install "$work/build" --prefix "$work/prefix" >/dev/null
[ -x "$work/prefix/bin/ren" ] || fail "cmake --install put no bin/ren"
ls "$work/prefix/share/man/man1/ren.1"* >/dev/null || fail "cmake --install put no manual page"
check_renames "$work/prefix/bin/ren" "$work/installed-run"
if CI=true cmake -S "$root" -B "$work/build-ci" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$log" 2>&1; then
    fail "with CI=true, a missing GoogleTest did not stop the configure"
fi

echo "== Debian package"
(cd "$root/build" && cpack -G DEB >/dev/null)
deb=$(ls "$root"/build/ren_*_*.deb)
echo "$deb"
contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }' | grep -v '/$' | sort)
expected=$(printf '%s\n' ./usr/bin/ren ./usr/share/doc/ren/README.md ./usr/share/doc/ren/copyright \
    ./usr/share/man/man1/ren.1.gz | sort)
[ "$contents" = "$expected" ] || fail "the package holds: $contents"
[ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "the package's section is not utils"
dpkg-deb -f "$deb" Version | grep -qx '1\.0\.0' || fail "the package's version is not 1.0.0"

if [ "${CI:-}" = true ] && [ "$(id -u)" = 0 ]; then
    echo "== Installing, using and removing the package"
    # Some images leave manual pages out of every package; not this one's.
    dpkg --path-include='/usr/share/man/man1/ren.1.gz' --path-include='/usr/share/doc/ren/*' -i "$deb"
    [ "$(command -v ren)" = /usr/bin/ren ] || fail "ren is not /usr/bin/ren after installing"
    check_renames ren "$work/package-run"
    page=$(man -w ren) || fail "man -w ren finds no manual page"
    [ "$page" = /usr/share/man/man1/ren.1.gz ] || fail "man -w ren finds $page"
    dpkg -r ren
    for file in $contents; do
        [ ! -e "${file#.}" ] || fail "${file#.} is left after dpkg -r"
    done
    [ ! -e /usr/share/doc/ren ] || fail "/usr/share/doc/ren is left after dpkg -r"
    if dpkg-query -W -f='${Status}' ren 2>/dev/null | grep -q installed; then
        fail "dpkg still lists ren as installed"
    fi
else
    echo "== Skipping the install of the package: it runs only with CI=true as root (a throwaway machine)"
fi
echo "packages: all checks passed"
