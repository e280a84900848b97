#!/usr/bin/env bash
# Runs end-to-end cases against ren.exe under wine, one case a process, as
# CTest starts them, in one wine prefix that a set-up case makes first and a
# clean-up case removes last. Its place is in the temporary folder, named for
# the build folder, so that every case finds it.
#   wine-cases.sh setup BUILD REN_EXE WINDOWS_BUILD   make the prefix
#   wine-cases.sh run BUILD E2E_TESTS [gtest options] one case (or the list)
#   wine-cases.sh cleanup BUILD                       end its servers, remove it
set -euo pipefail

command=$1
build=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
state="${TMPDIR:-/tmp}/ren-wine-cases-$(id -u)-$(printf '%s' "$build" | md5sum | cut -c1-12)"

# shellcheck source-path=SCRIPTDIR source=wine-prefix.sh
. "$here/wine-prefix.sh"

case $command in
setup)
    ren_exe=$(realpath "$1")
    windows_build=$(realpath "$2")
    rm -rf "$state"
    mkdir -p "$state/tmp"
    chmod 755 "$state"
    # Wine's server keeps its socket in the temporary folder: one inside the
    # state, for the server and every case alike, goes with it.
    chmod 1777 "$state/tmp"
    export TMPDIR="$state/tmp"
    start_wine_prefix "$state/prefix"
    {
        printf 'export TMPDIR=%q\n' "$state/tmp"
        printf 'export WINEPREFIX=%q WINEDEBUG=-all WINEDLLOVERRIDES=%q\n' \
            "$state/prefix" "mscoree,mshtml,winemenubuilder.exe=d"
        printf 'export REN_PROGRAM=%q REN_TARGET=windows\n' "wine $(printf '%q' "$ren_exe")"
        # The cases that set COMSPEC or look at resources name the programs by
        # their Windows paths.
        printf 'export REN_WINDOWS_EXE=%q REN_WINDOWS_BUILT_EXE=%q REN_WINDOWS_HELPERS=%q\n' \
            "$(winepath -w "$ren_exe")" "$(winepath -w "$windows_build/ren.exe")" \
            "$windows_build/tests/windows_layer"
        # The manifest the build configured, which the program must carry.
        printf 'export REN_WINDOWS_MANIFEST=%q\n' "$windows_build/ren.manifest"
    } > "$state/env"
    # Run as root, the cases that need an ordinary user get one: nobody, with
    # a prefix, a wine server and a copy of ren.exe of its own, since wine
    # serves only the owner of a prefix.
    if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
        user_home="$state/user"
        mkdir "$user_home"
        cp "$ren_exe" "$user_home/ren.exe"
        mkdir "$user_home/prefix"
        chown -R 65534:65534 "$user_home"
        home=$(printf '%q' "$user_home")
        as_user="setpriv --reuid=65534 --regid=65534 --clear-groups -- env HOME=$home XDG_CACHE_HOME=$home/.cache XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share WINEPREFIX=$home/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d"
        eval "$as_user" wineserver -p </dev/null >/dev/null 2>&1
        eval "$as_user" wineboot -i </dev/null >/dev/null 2>&1
        printf 'export REN_UNPRIVILEGED_PROGRAM=%q\n' "$as_user wine $home/ren.exe" >> "$state/env"
        printf 'as_user=%q\n' "$as_user" >> "$state/env"
    fi
    ;;
run)
    # Listing the cases needs no wine.
    for argument in "$@"; do
        [ "$argument" = --gtest_list_tests ] && exec "$@"
    done
    [ -f "$state/env" ] || { echo "wine-cases.sh: no prefix; run the set-up case first" >&2; exit 1; }
    # shellcheck source=/dev/null
    . "$state/env"
    exec "$@"
    ;;
cleanup)
    if [ -f "$state/env" ]; then
        # shellcheck source=/dev/null
        . "$state/env"
        stop_wine_prefix
        if [ -n "${as_user:-}" ]; then
            eval "$as_user" wineserver -k >/dev/null 2>&1 || true
            end_prefix_processes "$state/user/prefix"
        fi
    fi
    rm -rf "$state"
    ;;
*)
    echo "usage: wine-cases.sh setup|run|cleanup BUILD ..." >&2
    exit 2
    ;;
esac
