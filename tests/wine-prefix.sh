# shellcheck shell=bash
# Sourced by the scripts that run ren.exe under wine.
#   start_wine_prefix DIR   makes DIR a fresh wine prefix and exports it, with
#                           wine's debug output off and a server that stays up
#                           between runs, which makes each start far quicker.
#                           The server and the programs wine leaves running hold
#                           none of the caller's streams, so a caller that reads
#                           them (CTest) is not kept waiting.
#   stop_wine_prefix        ends that server.
start_wine_prefix() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot -i </dev/null >/dev/null 2>&1
}

stop_wine_prefix() {
    wineserver -k >/dev/null 2>&1 || true
}
