# shellcheck shell=bash
# Sourced by the scripts that run ren.exe under wine, which then run in the
# C.UTF-8 locale.
#   start_wine_prefix DIR   makes DIR a fresh wine prefix and exports it, with
#                           wine's debug output off and a server that stays up
#                           between runs, which makes each start far quicker.
#                           The server and the programs wine leaves running hold
#                           none of the caller's streams, so a caller that reads
#                           them (CTest) is not kept waiting.
#   stop_wine_prefix        ends that server and every process of the prefix,
#                           and waits until they are gone: the prefix can then
#                           be removed, and nothing of it runs on.
# Wine turns the Unix file names and arguments it is handed into Windows'
# UTF-16 by the locale's character set: in the C locale, or with no locale
# set at all (a new minimal Debian), a UTF-8 name comes out as other letters.
# The cases' names are UTF-8 whatever locale the caller has, and C.UTF-8 is
# built into Debian's C library.
export LC_ALL=C.UTF-8
# shellcheck source-path=SCRIPTDIR source=processes.sh
. "$(dirname "${BASH_SOURCE[0]}")/processes.sh"

start_wine_prefix() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
    mkdir -p "$WINEPREFIX"
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot -i </dev/null >/dev/null 2>&1
}

stop_wine_prefix() {
    wineserver -k >/dev/null 2>&1 || true
    end_prefix_processes "$WINEPREFIX"
}

# Ends every process whose environment names the wine prefix PREFIX (wine's
# own winedevice.exe and services.exe may outlive their server for a
# moment), until none is left: five seconds at most.
end_prefix_processes() {
    local tries pid name
    local -a pids
    for ((tries = 0; tries < 50; ++tries)); do
        # Read by the shell itself: a program in a pipe would carry the
        # prefix too, and be found.
        pids=()
        while read -r pid name; do
            pids+=("$pid")
        done < <(processes_carrying "WINEPREFIX=$1")
        [ ${#pids[@]} = 0 ] && return 0
        kill -KILL "${pids[@]}" 2>/dev/null || true
        sleep 0.1
    done
    echo "wine-prefix.sh: processes of $1 still run: ${pids[*]}" >&2
}
