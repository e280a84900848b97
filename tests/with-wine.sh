#!/usr/bin/env bash
# Runs the end-to-end cases against the Windows build, under wine, with the
# Windows command interpreter doing the renames.
#   with-wine.sh E2E_TESTS REN_EXE WINDOWS_BUILD [gtest options]
# REN_EXE is the program under test; WINDOWS_BUILD is the build folder of
# ren.exe, which also holds the small programs some cases need.
set -euo pipefail

e2e_tests=$1
ren_exe=$(realpath "$2")
windows_build=$(realpath "$3")
shift 3

# shellcheck source=wine-prefix.sh
. "$(dirname "$0")/wine-prefix.sh"

# A prefix of its own, made once before the cases, so that no case pays for
# wine's first start and nothing of the user's own prefix is touched.
prefix=$(mktemp -d "${TMPDIR:-/tmp}/ren-wine-XXXXXX")
user_home=
cleanup() {
    stop_wine_prefix
    if [ -n "$user_home" ]; then
        as_ordinary_user wineserver -k >/dev/null 2>&1 || true
        rm -rf "$user_home"
    fi
    rm -rf "$prefix"
}
trap cleanup EXIT
start_wine_prefix "$prefix"

# Run as root, the cases that need an ordinary user get one: nobody, with a
# prefix, a wine server and a copy of ren.exe of its own, since wine serves
# only the owner of a prefix.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    user_home=$(mktemp -d "${TMPDIR:-/tmp}/ren-wine-user-XXXXXX")
    cp "$ren_exe" "$user_home/ren.exe"
    mkdir "$user_home/prefix"
    chown -R 65534:65534 "$user_home"
    chmod 755 "$user_home"
    # One command line, for the setup here and for the cases, which run it
    # through a shell: the user, its prefix and wine's settings.
    home=$(printf '%q' "$user_home")
    as_user="setpriv --reuid=65534 --regid=65534 --clear-groups -- env HOME=$home WINEPREFIX=$home/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml="
    as_ordinary_user() { eval "$as_user" '"$@"'; }
    as_ordinary_user wineserver -p
    as_ordinary_user wineboot -i >/dev/null 2>&1
    export REN_UNPRIVILEGED_PROGRAM="$as_user wine $home/ren.exe"
fi

# The cases that set COMSPEC or look at resources name the programs by their
# Windows paths.
export REN_WINDOWS_EXE REN_WINDOWS_BUILT_EXE REN_WINDOWS_HELPERS="$windows_build/tests/windows"
REN_WINDOWS_EXE=$(winepath -w "$ren_exe")
REN_WINDOWS_BUILT_EXE=$(winepath -w "$windows_build/ren.exe")

quoted_exe=$(printf '%q' "$ren_exe")
REN_PROGRAM="wine $quoted_exe" REN_TARGET=windows "$e2e_tests" "$@"
