#!/usr/bin/env bash
# The calculator's boxes on a small screen at a large scale, as a laptop user with a dense
# screen sees them: on a 1366x768 X screen with openbox and QT_SCALE_FACTOR=2, the list of keys
# ("Клавиши", taller than the screen) and the box that warns before a 16th digit stand whole on
# the screen, frame included, and the 16th-digit box stands over the calculator. The window
# manager's own geometry of each box is read with xwininfo and xprop.
# Usage: tests/boxes_on_screen_check.sh PROGRAM
set -euo pipefail
. "$(dirname "$0")/check_helpers.sh"
program=${1:?usage: $0 PROGRAM}
need_tools Xvfb xdotool openbox xprop xwininfo
begin_check "boxes on screen"

start_calculator "$program" 1366x768x24 QT_SCALE_FACTOR=2
xdotool windowactivate --sync "$main"

# frame WINDOW: "left top right bottom" of the window's frame on the screen.
frame() {
    local x y w h extents l r t b
    x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
    w=$(xwininfo -id "$1" | sed -n 's/.*Width: *//p')
    h=$(xwininfo -id "$1" | sed -n 's/.*Height: *//p')
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/,//g')
    read -r l r t b <<<"$extents"
    echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))"
}

# check_box NAME KEYS OVER_MAIN: the box the keys bring stands whole on the screen, and over the
# calculator when asked (its middle within a few pixels of the calculator's, where it fits).
check_box() {
    local what=$1 keys=$2 over=$3
    xdotool windowactivate --sync "$main"
    xdotool key --delay 150 $keys
    wait_for 100 box_shown || fail "$what: no box came"
    sleep 0.5 # placed once shown
    local left top right bottom
    read -r left top right bottom <<<"$(frame "$box")"
    echo "boxes on screen: $what: frame $left,$top to $right,$bottom on 1366x768"
    [ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ "$right" -le 1366 ] && [ "$bottom" -le 768 ] ||
        fail "$what: the box runs off the screen"
    if [ "$over" = yes ]; then
        local mleft mtop mright mbottom
        read -r mleft mtop mright mbottom <<<"$(frame "$main")"
        local middle=$(((left + right) / 2)) calculator=$(((mleft + mright) / 2))
        [ $((middle - calculator)) -le 4 ] && [ $((calculator - middle)) -le 4 ] ||
            fail "$what: the box's middle $middle is not over the calculator's $calculator"
    fi
    xdotool key Return
    wait_for 100 box_gone || fail "$what: the box did not close"
}

check_box "the list of keys" "shift+F10 Down Down Return" no
check_box "the 16th digit" "Escape 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6" yes
close_calculator
echo "boxes on screen: passed"
