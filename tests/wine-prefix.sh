# shellcheck shell=bash
# Sourced by the scripts that run ren.exe under wine.
#   start_wine_prefix DIR   makes DIR a fresh wine prefix and exports it, with
#                           wine's debug output off and a server that stays up
#                           between runs, which makes each start far quicker.
#                           The server and the programs wine leaves running hold
#                           none of the caller's streams, so a caller that reads
#                           them (CTest) is not kept waiting.
#   stop_wine_prefix        ends that server and every process of the prefix,
#                           and waits until they are gone: the prefix can then
#                           be removed, and nothing of it runs on.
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
    local tries pids
    for ((tries = 0; tries < 50; ++tries)); do
        pids=$(prefix_processes "$1")
        [ -z "$pids" ] && return 0
        # shellcheck disable=SC2086
        kill -KILL $pids 2>/dev/null || true
        sleep 0.1
    done
    echo "wine-prefix.sh: processes of $1 still run: $pids" >&2
}

# The processes whose environment names the wine prefix PREFIX, by number,
# but for this shell and those it runs in. Only the shell's own reading, no
# other program.
prefix_processes() {
    local environ pid var stat ours=" "
    local -a vars fields
    # This shell and its ancestors, which may carry the prefix themselves.
    pid=$BASHPID
    while [ -n "$pid" ] && [ "$pid" != 0 ]; do
        ours+="$pid "
        read -r stat 2>/dev/null < "/proc/$pid/stat" || break
        # The parent's number follows the name, which ends with ")".
        read -r -a fields <<< "${stat##*) }"
        pid=${fields[1]:-}
    done
    for environ in /proc/[0-9]*/environ; do
        pid=${environ#/proc/}
        pid=${pid%/environ}
        [[ $ours == *" $pid "* ]] && continue
        mapfile -d '' vars 2>/dev/null < "$environ" || continue
        for var in "${vars[@]}"; do
            if [ "$var" = "WINEPREFIX=$1" ]; then
                echo "$pid"
                break
            fi
        done
    done
}
