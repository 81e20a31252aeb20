#!/usr/bin/env bash
# The X server goes away under a running calculator (it crashed, or the session tore it down
# before asking the program to end): Qt ends the process at once, and the run's tape must
# still reach "Log.txt" with its end line. A copy of the program in a folder of its own keeps
# its "Log.txt" there; its own X server is started and killed here.
# Usage: tests/display_lost_check.sh PROGRAM
set -euo pipefail
. "$(dirname "$0")/check_helpers.sh"
program=${1:?usage: $0 PROGRAM}
for tool in Xvfb xdotool iconv; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh test)" >&2; exit 1; }
done
begin_check "display lost"
tell_more() {
    [ -f "$work/Log.txt" ] && iconv -f cp1251 -t utf-8 "$work/Log.txt" | sed 's/^/Log.txt: /' >&2
    return 0
}

cp "$program" "$work/tarnwick-calc"
printf 'stored line\r\n' >"$work/Log.txt"
start_x_server "$work" || fail "Xvfb did not start"

(cd "$work" && exec env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb ./tarnwick-calc) \
    >"$work/program.log" 2>&1 &
calc=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Calculator Tarnwick$' | head -n1) ||
    fail "the main window did not appear"
xdotool windowfocus --sync "$window"
xdotool key --delay 100 KP_7 KP_Add KP_1 KP_Enter
# The run's journal holds the result's line ("+ " and the line) once the keys are taken.
result_taken() { cat "$work"/Log.txt.*.journal 2>/dev/null | tr -d '\r' | grep -qx '+    8'; }
wait_for 100 result_taken || fail "the keys did not reach the tape"

kill -KILL "$server"
wait "$server" 2>/dev/null || true
server=""
wait_for 200 ended "$calc" || fail "the program did not end when its display went away"
calc=""

tape=$(iconv -f cp1251 -t utf-8 "$work/Log.txt" | tr -d '\r')
grep -qx 'stored line' <<<"$tape" || fail "the stored line is gone"
grep -q 'Начало работы$' <<<"$tape" || fail "no start line"
grep -qx '   8' <<<"$tape" || fail "the calculation's result is not on the tape"
tail -n2 <<<"$tape" | head -n1 | grep -q 'Завершение работы$' || fail "no end line at the end"
echo "display lost: the run's tape is in Log.txt"
