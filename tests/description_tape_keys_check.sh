#!/usr/bin/env bash
# The description box and the tape window typed into through a real X server with a window
# manager, as a user types: the box reached with Shift+Tab keeps its characters (the display
# does not take them), a digit typed in the tape window brings the calculator forward and does
# not count, Enter there with no line chosen changes nothing (not even with a number line the
# newest), and Enter on a line chosen with the arrows takes that line to the display. "Log.txt"
# must then hold exactly the lines of those calculations. A copy of the program in a folder of
# its own keeps its "Log.txt" there.
# Usage: tests/description_tape_keys_check.sh PROGRAM
set -euo pipefail
. "$(dirname "$0")/check_helpers.sh"
program=${1:?usage: $0 PROGRAM}
need_tools Xvfb xdotool xmodmap iconv openbox xprop
begin_check "description and tape keys"

# The user's own choices (the main keyboard's operators) play no part.
start_calculator "$program" 1280x1024x24
tape=$(timeout 20 xdotool search --sync --onlyvisible --name '^Счет$' | head -n1) ||
    fail "the tape window did not appear"
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
keys() { xdotool key --delay 60 "$@"; }
# Waits until the given window is active: a key typed before would go to the other one.
to() { wait_for 50 active_is "$1" || fail "$2"; }

# The description's Cyrillic letters on keys of their own, as a Russian layout has them:
# xdotool then types them as they are, rather than changing the keyboard map for each letter
# under a program that may not have read the change yet (the first letter went missing so).
for letter in ha el ie be; do
    code=$(xmodmap -pke | awk 'NF == 3 && $2 > 8 { code = code ? code : $2 } END { print code }')
    xmodmap -e "keycode $code = Cyrillic_$letter Cyrillic_${letter^^}"
done

xdotool windowactivate --sync "$main"
to "$main" "the calculator did not become active"
# 0,25 on the display, then the description box reached with Shift+Tab from the display: the
# description's digits, comma and Backspace are the box's alone.
keys Escape comma 2 5 shift+Tab shift+Tab shift+Tab shift+Tab
xdotool type --delay 60 "Хлеб 45,90"
keys BackSpace
# Tab to "Вставить текст", Space writes the description; the box is left, so the digits are
# the calculator's again: 0,25 + 3 = 3,25.
keys Tab space KP_Add 3 KP_Enter

# A digit typed in the tape window: the calculator comes forward and the digit counts nowhere,
# so 3,25 + 1 = 4,25.
keys F6
to "$tape" "F6 did not reach the tape window"
keys 7
to "$main" "a digit typed in the tape window did not bring the calculator forward"
keys KP_Add 1 KP_Enter

# 5 + 3 typed, then "7" written as a description, the newest line; then Enter in the tape
# window activated with no line chosen: nothing happens there (the line "7" is not taken), the
# calculator comes forward, and its own Enter then gives 8.
keys 5 KP_Add 3
# A click in the description box (its middle: 150 + 2850 / 2, 4470 + 375 / 2 twips).
xdotool mousemove --window "$main" 105 310 click 1
keys ctrl+a 7 Tab space
xdotool windowactivate --sync "$tape"
to "$tape" "the tape window did not become active"
keys Return
to "$main" "Enter in the tape window did not bring the calculator forward"
keys KP_Enter

# The list stands on the newest result, 8: Up and Down choose it, Enter takes it to the display
# (written again); + 2 = 10.
keys F6
to "$tape" "F6 did not reach the tape window"
keys Up Down Return
to "$main" "Enter on a line did not bring the calculator forward"
keys KP_Add 2 KP_Enter

close_calculator

stars='*********************************'
cat >"$work/expected" <<EOF
Хлеб 45,9
   0,25
+
   3,
=
   3,25
$stars
+
   1,
=
   4,25
$stars
   5,
+
7
   3,
=
   8
$stars
   8
+
   2,
=
   10
$stars
EOF
# The run's lines: after the start line and its separator, before the end line.
iconv -f cp1251 -t utf-8 "$work/Log.txt" | tr -d '\r' >"$work/tape"
sed -n '3,$p' "$work/tape" | head -n -2 >"$work/typed"
if ! diff -q "$work/expected" "$work/typed" >/dev/null; then
    diff "$work/expected" "$work/typed" >&2 || true
    fail "Log.txt differs from the lines of the calculations typed"
fi
echo "description and tape keys: $(wc -l <"$work/typed") lines as typed"
