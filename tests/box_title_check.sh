#!/usr/bin/env bash
# The titles of the calculator's message boxes on a real X server with a window manager, as xprop
# reads them from the box's window: the 15-character box, which has no title, names itself with
# nothing at all (Qt would put the program's name there), and a box with a title keeps it.
# A copy of the program in a folder of its own keeps its "Log.txt" there.
# Usage: tests/box_title_check.sh PROGRAM
set -euo pipefail
. "$(dirname "$0")/check_helpers.sh"
program=${1:?usage: $0 PROGRAM}
need_tools Xvfb xdotool openbox xprop
begin_check "box title"

start_calculator "$program" 1280x1024x24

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

close_calculator
echo "box title: passed"
