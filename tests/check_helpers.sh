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

# ended PID: whether the process has ended.
ended() {
    ! kill -0 "$1" 2>/dev/null
}

# managed: whether a window manager manages the current X display.
managed() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

# idle PID: whether the program's main thread waits in poll() with nothing to do, as its
# event loop does, at three looks in a row a tenth of a second apart.
idle() {
    local look call
    for look in 1 2 3; do
        [ "$look" = 1 ] || sleep 0.1
        read -r call _ <"/proc/$1/syscall" 2>/dev/null || return 1
        case "$(uname -m):$call" in
        x86_64:7 | x86_64:271 | aarch64:73) ;;
        *) return 1 ;;
        esac
    done
}

# start_x_server WORK [SCREEN]: starts Xvfb on a free display number (written to WORK/display)
# with a screen of SCREEN (1280x1024x24 unless given), exports DISPLAY and sets `server` to its
# process id; returns 1 when it does not come up.
start_x_server() {
    local work=$1 screen=${2:-1280x1024x24}
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>/dev/null &
    server=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || return 1
    export DISPLAY=":$(head -n1 "$work/display")"
}

# begin_check NAME: a work folder in `work`; the program, the window manager and the X server
# a check starts (`calc`, `wm`, `server`) are ended and the folder removed however it ends.
begin_check() {
    check_name=$1
    work=$(mktemp -d)
    server=""
    wm=""
    calc=""
    trap end_check EXIT
}
end_check() {
    [ -n "$calc" ] && { kill -KILL "$calc"; wait "$calc"; } 2>/dev/null || true
    [ -n "$wm" ] && { kill -KILL "$wm"; wait "$wm"; } 2>/dev/null || true
    [ -n "$server" ] && { kill -KILL "$server"; wait "$server"; } 2>/dev/null || true
    rm -rf "$work"
}

# fail TEXT: says what went wrong, with the program's output and whatever the check's own
# tell_more adds, and ends the check.
fail() {
    echo "$check_name: $*" >&2
    [ -f "$work/program.log" ] && sed 's/^/program: /' "$work/program.log" >&2
    if declare -F tell_more >/dev/null; then tell_more; fi
    exit 1
}
