# shellcheck shell=bash
# Sourced by the scripts that must end what they started.
#   processes_carrying ENTRY   the processes whose environment holds ENTRY
#                              (NAME=VALUE), a line each: the number and the
#                              name; never the calling shell or those it runs
#                              in, which may carry it themselves. Only the
#                              shell's own reading, no other program.
processes_carrying() {
    local environ pid var stat name ours=" "
    local -a vars fields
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
            if [ "$var" = "$1" ]; then
                name='?'
                read -r name 2>/dev/null < "/proc/$pid/comm" || true
                echo "$pid $name"
                break
            fi
        done
    done
}
