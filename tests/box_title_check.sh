#!/usr/bin/env bash
# The titles of the calculator's message boxes on a real X server with a window manager, as xprop
# reads them from the box's window: the 15-character box, which has no title, names itself with
# nothing at all (Qt would put the program's name there), and a box with a title keeps it.
# A copy of the program in a folder of its own keeps its "Log.txt" there.
# Usage: tests/box_title_check.sh PROGRAM
set -euo pipefail
. "$(dirname "$0")/check_helpers.sh"
program=${1:?usage: $0 PROGRAM}
for tool in Xvfb xdotool openbox xprop; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh test)" >&2; exit 1; }
done
begin_check "box title"

cp "$program" "$work/tarnwick-calc"
start_x_server "$work" || fail "Xvfb did not start"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 100 managed || fail "openbox did not start"

(cd "$work" && exec env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR QT_QPA_PLATFORM=xcb \
    XDG_CONFIG_HOME="$work/config" ./tarnwick-calc) >"$work/program.log" 2>&1 &
calc=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Calculator Tarnwick$' | head -n1) ||
    fail "the main window did not appear"

# The box: the active window once it is not the main window; openbox has framed it when it has
# told the box its frame.
box=""
box_shown() {
    box=$(xdotool getactivewindow 2>/dev/null) && [ "$box" != "$main" ] &&
        xprop -id "$box" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='
}
box_gone() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$main" ]; }
# name PROPERTY: the box's property as xprop prints it, without its quotes, or "(none)".
name() {
    local line
    line=$(xprop -id "$box" "$1")
    case "$line" in
    *" = "*) line=${line#* = } && line=${line#\"} && echo "${line%\"}" ;;
    *) echo "(none)" ;;
    esac
}

# Each case: the keys that bring a box, and the title its window must carry. Whatever the X
# names say, a window manager may show: none of them may name the program where the title is
# empty.
check_box() {
    local what=$1 keys=$2 title=$3
    xdotool windowactivate --sync "$main"
    xdotool key --delay 30 Escape $keys
    wait_for 100 box_shown || fail "$what: no box came"
    # The names are emptied as the box is shown: they may come a moment after the frame.
    wait_for 20 test "$(name _NET_WM_NAME)" = "$title" || true
    local net wm_name visible
    net=$(name _NET_WM_NAME)
    wm_name=$(name WM_NAME)
    visible=$(name _NET_WM_VISIBLE_NAME)
    echo "box title: $what: _NET_WM_NAME \"$net\", WM_NAME \"$wm_name\"," \
        "_NET_WM_VISIBLE_NAME \"$visible\""
    [ "$net" = "$title" ] || fail "$what: _NET_WM_NAME is \"$net\", not \"$title\""
    case "$visible" in
    "(none)" | "$title") ;;
    *) fail "$what: the window manager shows \"$visible\"" ;;
    esac
    if [ -z "$title" ]; then
        case "$wm_name" in
        "(none)" | "") ;;
        *) fail "$what: WM_NAME is \"$wm_name\"" ;;
        esac
    fi
    xdotool key Return
    wait_for 100 box_gone || fail "$what: the box did not close"
}

check_box "the 16th digit" "1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6" ""
check_box "a division by zero" "1 KP_Divide 0 KP_Enter" "Арифметика"

xdotool windowactivate --sync "$main"
xdotool key alt+F4
wait_for 100 bash -c "! kill -0 $calc 2>/dev/null" || fail "the program did not end"
wait "$calc" || fail "the program ended with status $?"
calc=""
echo "box title: passed"
