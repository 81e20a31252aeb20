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

# need_tools TOOL...: ends the check when a tool it needs is missing.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh test)" >&2; exit 1; }
    done
}

# start_openbox: openbox managing the current X display (`wm` is its process id), its output
# in WORK/wm.log. Started again should it end before it manages the display (a busy machine
# has seen one give up); the check fails after three tries.
start_openbox() {
    local try
    for try in 1 2 3; do
        openbox --sm-disable >>"$work/wm.log" 2>&1 &
        wm=$!
        for _ in $(seq 100); do
            managed && return 0
            ended "$wm" && break
            sleep 0.1
        done
        echo "openbox, try $try: $(ended "$wm" && echo ended || echo "no display managed in 10 s")" \
            >>"$work/wm.log"
        kill -KILL "$wm" 2>/dev/null || true
        wait "$wm" 2>/dev/null || true
    done
    wm=""
    fail "openbox did not start"
}

# start_calculator PROGRAM SCREEN [VAR=VALUE...]: Xvfb with a screen of SCREEN and openbox on it,
# then a copy of PROGRAM in `work` (its "Log.txt" kept there) started on X with the user's
# settings in `work` and the given environment. Sets `server`, `wm`, `calc` and `main`, the id
# of the main window once it shows.
start_calculator() {
    local program=$1 screen=$2
    shift 2
    cp "$program" "$work/tarnwick-calc"
    start_x_server "$work" "$screen" || fail "Xvfb did not start"
    start_openbox
    (cd "$work" && exec env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR QT_QPA_PLATFORM=xcb \
        XDG_CONFIG_HOME="$work/config" "$@" ./tarnwick-calc) >"$work/program.log" 2>&1 &
    calc=$!
    main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Calculator Tarnwick$' |
        head -n1) || fail "the main window did not appear"
}

# close_calculator: the main window closed through the window manager; the program must end,
# with status 0.
close_calculator() {
    xdotool windowactivate --sync "$main"
    xdotool key alt+F4
    wait_for 100 ended "$calc" || fail "the program did not end"
    wait "$calc" || fail "the program ended with status $?"
    calc=""
}

# box_shown: the active window is one other than the main window, framed by the window manager
# (`box` is set to it). box_gone: the main window is active again.
box_shown() {
    box=$(xdotool getactivewindow 2>/dev/null) && [ "$box" != "$main" ] &&
        xprop -id "$box" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
}
box_gone() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ]; }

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
    [ -s "$work/wm.log" ] && sed 's/^/window manager: /' "$work/wm.log" >&2
    if declare -F tell_more >/dev/null; then tell_more; fi
    exit 1
}
