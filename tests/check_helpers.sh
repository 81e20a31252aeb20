# Sourced by the checks that start programs and servers of their own.

# wait_for TENTHS COMMAND...: waits up to TENTHS tenths of a second for COMMAND to succeed.
wait_for() {
    local tenths=$1
    shift
    for _ in $(seq "$tenths"); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# start_x_server WORK: starts Xvfb on a free display number (written to WORK/display), exports
# DISPLAY and sets `server` to its process id; returns 1 when it does not come up.
start_x_server() {
    local work=$1
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    server=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || return 1
    export DISPLAY=":$(head -n1 "$work/display")"
}
