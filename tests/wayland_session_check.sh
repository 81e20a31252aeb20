#!/usr/bin/env bash
# A Wayland session with XWayland and Qt's Wayland plugin installed: weston's headless
# compositor. Started as a user starts it (no QT_QPA_PLATFORM), the program must go through X,
# its window an X window with the desktop entry's window class. weston's own X window manager
# puts every window where it likes, so the tape is taken in at the calculator's right edge: one
# window, 285 + 289 pixels wide, and no tape window of its own. Without an X display it runs
# natively and quietly. Skips (exit 77) only where the compositor cannot start; bounded by a
# watchdog in every wait and by ctest's timeout.
# Usage: tests/wayland_session_check.sh PROGRAM DESKTOP_ENTRY
set -euo pipefail
. "$(dirname "$0")/check_helpers.sh"
program=${1:?usage: $0 PROGRAM DESKTOP_ENTRY}
desktop=${2:?usage: $0 PROGRAM DESKTOP_ENTRY}
work=$(mktemp -d)
compositor=""
calc=""
cleanup() {
    if [ -n "$calc" ]; then
        kill -KILL "$calc" 2>/dev/null || true
        { wait "$calc"; } 2>/dev/null || true
    fi
    [ -n "$compositor" ] && kill -TERM "$compositor" 2>/dev/null || true
    [ -n "$compositor" ] && wait "$compositor" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "wayland session: $*" >&2
    [ -f "$work/program.log" ] && sed 's/^/program: /' "$work/program.log" >&2
    exit 1
}
skip() {
    echo "wayland session: SKIPPED: $*"
    [ -f "$work/weston.log" ] && tail -n 5 "$work/weston.log"
    exit 77
}

command -v weston >/dev/null || skip "weston is not installed"
for tool in xdotool xprop xwininfo; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh test)"
done
qt_plugins=$(dirname "$(find /usr/lib -path '*qt6/plugins/platforms/libqxcb.so' | head -n 1)")
[ -e "$qt_plugins/libqwayland-generic.so" ] ||
    fail "Qt's Wayland plugin is not installed (qt6-wayland): the case this checks"

mkdir -m 700 "$work/runtime"
mkdir "$work/run"
socket="calc-check-$$"
XDG_RUNTIME_DIR="$work/runtime" weston --backend=headless-backend.so --xwayland \
    --socket="$socket" --idle-time=0 >"$work/weston.log" 2>&1 &
compositor=$!
wait_for 100 test -S "$work/runtime/$socket" || skip "the headless compositor did not start"
wait_for 100 grep -q 'xserver listening on display' "$work/weston.log" ||
    skip "the compositor started no XWayland"
display=$(grep -o 'xserver listening on display :[0-9]*' "$work/weston.log" | grep -o ':[0-9]*$')

# A copy of the program, so that its tape lands in the temporary folder.
cp "$program" "$work/run/"
(cd "$work/run" && exec env -u QT_QPA_PLATFORM HOME="$work" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$socket" DISPLAY="$display" \
    ./"$(basename "$program")") \
    >"$work/program.log" 2>&1 &
calc=$!
export DISPLAY="$display"
windows() { xdotool search --class '^Calculator Tarnwick$' 2>/dev/null || true; }
# The program's window of a title: the group leader Qt adds has the title but no class.
named() {
    local w
    for w in $(xdotool search --name "^$1\$" 2>/dev/null); do
        xprop -id "$w" WM_CLASS 2>/dev/null | grep -q '"Calculator Tarnwick"' && echo "$w"
    done | head -n 1
}
main_shown() { [ -n "$(named 'Calculator Tarnwick')" ]; }
wait_for 150 main_shown ||
    fail "the main window did not appear on the X side: $(windows | wc -l) found"
kill -0 "$calc" 2>/dev/null || fail "the program ended"
main=$(named 'Calculator Tarnwick')

class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
xprop -id "$main" WM_CLASS | grep -qF "\"tarnwick-calc\", \"$class\"" ||
    fail "window class $(xprop -id "$main" WM_CLASS) is not the desktop entry's $class"

# The pair is the main window alone, as wide as the calculator and the tape together (4275 and
# 4330 twips at 15 twips a pixel).
width() { xwininfo -id "$1" | sed -n 's/^ *Width: //p'; }
joined() { [ "$(width "$main")" = 574 ]; }
wait_for 50 joined || fail "the main window is $(width "$main") pixels wide, not the pair's 574"
for w in $(xdotool search --onlyvisible --name '^Счет$' 2>/dev/null); do
    xprop -id "$w" WM_CLASS | grep -q '"Calculator Tarnwick"' && fail "the tape is a window of its own"
done
if grep -qi 'wayland' "$work/program.log"; then
    fail "the program reports on Wayland although it runs through X"
fi

# Without an X display the same session runs the program natively: it starts, warns of
# nothing (no pointer grab, no stay-on-top), and a stop request ends it cleanly.
kill -KILL "$calc"
{ wait "$calc"; } 2>/dev/null || true
# In a sanitized build the leak check stays off for this run: the graphics stack that Qt's
# Wayland plugin loads keeps its buffers until the end and is unloaded before the check, so no
# suppression can name it.
(cd "$work/run" && exec env -u QT_QPA_PLATFORM -u DISPLAY HOME="$work" \
    XDG_RUNTIME_DIR="$work/runtime" XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY="$socket" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
    ./"$(basename "$program")") >"$work/program.log" 2>&1 &
calc=$!
# Up natively: its journal holds the start line, and it waits in its event loop.
native_started() { cat "$work"/run/Log.txt."$calc"*.journal 2>/dev/null | iconv -f cp1251 -t utf-8 |
    grep -q 'Начало работы'; }
wait_for 150 native_started || fail "the program did not start natively on Wayland"
wait_for 100 idle "$calc" || fail "the program did not reach its event loop natively on Wayland"
kill -0 "$calc" 2>/dev/null || fail "the program did not keep running natively on Wayland"
kill -TERM "$calc"
status=0
wait_for 100 ended "$calc" || fail "the program did not stop on request"
wait "$calc" || status=$?
calc=""
[ "$status" -eq 0 ] || fail "the native run ended with $status"
if [ -s "$work/program.log" ]; then
    fail "the native run printed warnings"
fi
echo "wayland session: passed (the pair one window on X display $display, class $class;" \
    "native run without X quiet)"
