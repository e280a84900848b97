#!/usr/bin/env bash
# Checks what reaches users.
#   packages.sh zip UNPACKED   the Windows zip, unpacked (run-all.sh makes it,
#                              and runs the cases against its ren.exe): its
#                              files, CR LF text, the user's README
#   packages.sh deb ROOT       configured without GoogleTest, the build still
#                              makes ren, its manual page and `cmake --install`,
#                              says in one line that the tests are skipped, and
#                              refuses to configure with CI=true; the Debian
#                              package (made as the README says, and holding
#                              the program linked against the shared C
#                              library) holds what it should, with
#                              its Depends and changelog, and lintian --pedantic
#                              finds no error, warning or note on hardening;
#                              build.sh then `cmake --install` works, and
#                              removing what install_manifest.txt lists, even
#                              after cpack, takes it back; on a throwaway machine
#                              (CI=true, as root) it is installed, dpkg lists
#                              its files, its /usr/bin/ren renames a folder of
#                              three pairs, man finds its manual page among the
#                              system's, and removing it, which happens on a
#                              failure too, leaves nothing behind.
set -euo pipefail

fail() { echo "packages: $*" >&2; exit 1; }

# What a user needs is in the README they get, and the developers' part not.
check_user_readme() {
    grep -q '^## Install' "$1" || fail "$1 has no Install section"
    grep -q '^## Convert a folder' "$1" || fail "$1 has no Convert a folder section"
    grep -q '^## Exit status' "$1" || fail "$1 has no exit statuses"
    ! grep -q '^## Build and test' "$1" || fail "$1 holds the developers' part"
}

if [ "$1" = zip ]; then
    unpacked=$2
    held=$(cd "$unpacked" && printf '%s ' *)
    [ "$held" = "LICENSE.txt README.txt REFERENCE.txt ren.exe " ] || fail "the zip holds: $held"
    for text in "$unpacked/README.txt" "$unpacked/REFERENCE.txt" "$unpacked/LICENSE.txt"; do
        [ "$(grep -c $'\r$' "$text")" = "$(wc -l < "$text")" ] || fail "$text has lines without CR LF"
    done
    check_user_readme "$unpacked/README.txt"
    echo "packages: the zip holds what it should"
    exit 0
fi
[ "$1" = deb ] || fail "usage: packages.sh zip UNPACKED | deb ROOT"
root=$2
jobs=$(nproc 2>/dev/null || echo 2)
work=$(mktemp -d "${TMPDIR:-/tmp}/ren-packages-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The names in the current folder, hidden ones too, on one line.
names_here() { find . -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' '; }

# Makes a folder of three pairs in DIR and runs REN there; checks the layout.
check_renames() {
    local ren=$1 dir=$2
    mkdir -p "$dir"
    (
        cd "$dir"
        for f in sample.in sample.out test2.in test2.out test3.in test3.out; do echo "$f" > "$f"; done
        echo 3 | "$ren" || fail "$ren exited with status $?"
        [ "$(names_here)" = ".1.in .1.out .2.in .2.out .3.in .3.out .info " ] ||
            fail "$ren left: $(names_here)"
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
echo "== build.sh, then cmake --install, as the README says"
REN_BUILD_DIR="$work/build-sh" bash "$root/build.sh" >"$log" 2>&1 || { cat "$log"; fail "build.sh failed"; }
cmake --install "$work/build-sh" --prefix "$work/prefix-sh" >"$log" 2>&1 ||
    { cat "$log"; fail "cmake --install after build.sh failed"; }
[ -x "$work/prefix-sh/bin/ren" ] || fail "cmake --install after build.sh put no bin/ren"
ls "$work/prefix-sh/share/man/man1/ren.1"* >/dev/null ||
    fail "cmake --install after build.sh put no manual page"
# The README's way back, even after cpack has run in the same build: the
# list names the installed files alone, and removing them leaves none.
(cd "$work/build-sh" && cpack -G DEB >/dev/null) || fail "cpack after cmake --install failed"
manifest="$work/build-sh/install_manifest.txt"
[ -f "$manifest" ] || fail "cpack left no install_manifest.txt"
outside=$(grep -v "^$work/prefix-sh/" "$manifest" || true)
[ -z "$outside" ] || fail "after cpack, install_manifest.txt names files outside the install: $outside"
xargs -d '\n' rm -f < "$manifest"
left=$(find "$work/prefix-sh" -type f)
[ -z "$left" ] || fail "removing what install_manifest.txt lists leaves: $left"
if CI=true cmake -S "$root" -B "$work/build-ci" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$log" 2>&1; then
    fail "with CI=true, a missing GoogleTest did not stop the configure"
fi

echo "== Debian package"
# Made as the README's by-hand steps make it, from a build configured as it
# comes (build/ren linked statically): the package still takes the program
# linked against the shared C library, so that its security updates reach
# it.
version=$(sed -n 's/^project(ren VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
cmake -S "$root" -B "$work/build-deb" -DREN_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$work/build-deb" -j "$jobs" >/dev/null
(cd "$work/build-deb" && cpack -G DEB >/dev/null)
deb="$work/build-deb/ren_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "cpack made no $deb"
echo "$deb"
contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }' | grep -v '/$' | sort)
expected=$(printf '%s\n' ./usr/bin/ren ./usr/share/doc/ren/README ./usr/share/doc/ren/copyright \
    ./usr/share/doc/ren/reference.md ./usr/share/doc/ren/changelog.gz \
    ./usr/share/man/man1/ren.1.gz | sort)
[ "$contents" = "$expected" ] || fail "the package holds: $contents"
[ "$(dpkg-deb -f "$deb" Section)" = utils ] || fail "the package's section is not utils"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "the package's Depends lacks libc6: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Description | grep -q '^ \.' && fail "a line of the description begins with a dot"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/ren/changelog.gz | gzip -dc | head -n 1 |
    grep -qF "ren ($version) " || fail "the changelog has no entry for $version"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/ren > "$work/packaged-ren"
file "$work/packaged-ren" | grep -q 'dynamically linked' ||
    fail "the packaged program is not linked against the shared C library: $(file "$work/packaged-ren")"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/ren/README > "$work/README"
check_user_readme "$work/README"
if command -v lintian >/dev/null; then
    # Errors and warnings, and among the notes any on hardening: the program
    # is built with the flags Debian builds its packages with.
    findings=$(lintian -I --pedantic "$deb" 2>&1 | grep -E '^[EW]: |^I: .*hardening' || true)
    [ -z "$findings" ] || fail "lintian finds: $findings"
    echo "lintian -I --pedantic: no error, warning or note on hardening"
elif [ "${CI:-}" = true ]; then
    fail "lintian is not installed, and CI may skip nothing"
else
    echo "== Skipping lintian: install lintian to run it"
fi

# Whether dpkg holds the package ren as installed.
ren_installed() { [ "$(dpkg-query -W -f='${db:Status-Status}' ren 2>/dev/null)" = installed ]; }

if [ "${CI:-}" = true ] && [ "$(id -u)" = 0 ]; then
    echo "== Installing, using and removing the package"
    # The checks look at the package's own files, never at whichever ren
    # comes first on PATH: a copy from `cmake --install` in /usr/local may
    # stand beside it. A package installed before is not this check's to
    # replace or remove.
    ren_installed && fail "a ren package is installed here already; remove it (dpkg -r ren) first"
    # Removed again however the checks end.
    trap 'ren_installed && dpkg -r ren >/dev/null; rm -rf "$work"' EXIT
    # Some images leave manual pages out of every package; not this one's.
    dpkg --path-include='/usr/share/man/man1/ren.1.gz' --path-include='/usr/share/doc/ren/*' -i "$deb"
    listed=$(dpkg -L ren | sort)
    for file in $contents; do
        grep -qxF "${file#.}" <<< "$listed" || fail "dpkg -L ren does not list ${file#.}"
        [ -f "${file#.}" ] || fail "${file#.} is not there after installing"
    done
    check_renames /usr/bin/ren "$work/package-run"
    # man's search of the system's own pages, as after `apt install`.
    page=$(MANPATH=/usr/share/man man -w ren) || fail "man -w ren finds no manual page in /usr/share/man"
    [ "$page" = /usr/share/man/man1/ren.1.gz ] || fail "man -w ren finds $page"
    dpkg -r ren
    for file in $contents; do
        [ ! -e "${file#.}" ] || fail "${file#.} is left after dpkg -r"
    done
    [ ! -e /usr/share/doc/ren ] || fail "/usr/share/doc/ren is left after dpkg -r"
    ren_installed && fail "dpkg still lists ren as installed"
else
    echo "== Skipping the install of the package: it runs only with CI=true as root (a throwaway machine)"
fi
echo "packages: all checks passed"
