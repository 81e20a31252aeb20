#!/usr/bin/env bash
# The Wayland compositor killed under a calculator that runs natively on it (weston's headless
# compositor, no X at all): Qt ends the process at once, from any of its threads, and the program
# can only complete its journal then. The next start (offscreen) adds that run to "Log.txt",
# closed by the end-of-work line and the separator, and leaves no journal behind. Skips (exit 77)
# only where the compositor cannot start; every wait is bounded.
# Usage: tests/wayland_lost_check.sh PROGRAM
set -euo pipefail
. "$(dirname "$0")/check_helpers.sh"
program=${1:?usage: $0 PROGRAM}
work=$(mktemp -d)
compositor=""
calc=""
cleanup() {
    [ -n "$calc" ] && kill -KILL "$calc" 2>/dev/null || true
    [ -n "$compositor" ] && kill -KILL "$compositor" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "wayland lost: $*" >&2
    [ -f "$work/program.log" ] && sed 's/^/program: /' "$work/program.log" >&2
    [ -f "$work/run/Log.txt" ] && iconv -f cp1251 -t utf-8 "$work/run/Log.txt" | sed 's/^/Log.txt: /' >&2
    exit 1
}
skip() {
    echo "wayland lost: SKIPPED: $*"
    exit 77
}

command -v weston >/dev/null || skip "weston is not installed"
qt_plugins=$(dirname "$(find /usr/lib -path '*qt6/plugins/platforms/libqxcb.so' | head -n 1)")
[ -e "$qt_plugins/libqwayland-generic.so" ] || skip "Qt's Wayland plugin is not installed"

mkdir -m 700 "$work/runtime"
mkdir "$work/run"
socket="calc-lost-$$"
XDG_RUNTIME_DIR="$work/runtime" weston --backend=headless-backend.so --socket="$socket" \
    --idle-time=0 >"$work/weston.log" 2>&1 &
compositor=$!
wait_for 100 test -S "$work/runtime/$socket" || skip "the headless compositor did not start"

cp "$program" "$work/run/"
(cd "$work/run" && exec env -u QT_QPA_PLATFORM -u DISPLAY HOME="$work" \
    XDG_RUNTIME_DIR="$work/runtime" XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$socket" \
    ./"$(basename "$program")") >"$work/program.log" 2>&1 &
calc=$!
# The run's journal holds its start line once the windows are up.
started() { cat "$work"/run/Log.txt.*.journal 2>/dev/null | iconv -f cp1251 -t utf-8 |
    grep -q 'Начало работы'; }
wait_for 150 started || fail "the program did not start"
wait_for 100 idle "$calc" || fail "the program did not reach its event loop"

kill -KILL "$compositor"
wait "$compositor" 2>/dev/null || true
compositor=""
wait_for 100 ended "$calc" || fail "the program did not end"
status=0
wait "$calc" || status=$?
calc=""

started || fail "the run's journal is gone: its lines are nowhere"

# The next start takes the run up before anything else, and ends on a stop request.
(cd "$work/run" && exec env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" QT_QPA_PLATFORM=offscreen \
    ./"$(basename "$program")") >>"$work/program.log" 2>&1 &
calc=$!
taken_up() { iconv -f cp1251 -t utf-8 "$work/run/Log.txt" 2>/dev/null | grep -q 'Завершение работы'; }
wait_for 150 taken_up || fail "the next start did not add the run"
wait_for 100 idle "$calc" || fail "the next start did not reach its event loop"
kill -TERM "$calc"
wait_for 100 ended "$calc" || fail "the next start did not end"
calc=""

tape=$(iconv -f cp1251 -t utf-8 "$work/run/Log.txt" | tr -d "\r")
separator=$(printf '=%.0s' $(seq 47))
# The first run's part: its start line and separator, then its end line and separator.
first=$(printf '%s\n' "$tape" | head -n 4)
printf '%s\n' "$first" | sed -n 1p | grep -q 'Начало работы$' || fail "no start-of-work line"
printf '%s\n' "$first" | sed -n 3p | grep -q 'Завершение работы$' || fail "no end-of-work line"
[ "$(printf '%s\n' "$first" | sed -n 4p)" = "$separator" ] || fail "no separator after it"
[ "$(printf '%s\n' "$tape" | grep -c 'Завершение работы$')" = 2 ] ||
    fail "not one end line for each run"
ls "$work"/run/*.journal >/dev/null 2>&1 && fail "a journal was left behind"
echo "wayland lost: passed (the program ended with $status; the next start added its run)"
