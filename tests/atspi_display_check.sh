#!/usr/bin/env bash
# The display read through AT-SPI, as a screen reader reads it: a D-Bus session (whose bus
# starts the accessibility bus on demand) around an X server from xvfb-run with a window
# manager (a screen reader hears the active window, which only a window manager makes), then
# the check in atspi_display_check.py. Exit 77 (skip) only when the accessibility bus cannot
# start.
# Usage: tests/atspi_display_check.sh PROGRAM
set -euo pipefail
program=${1:?usage: $0 PROGRAM}
here=$(dirname "$0")
for tool in dbus-run-session dbus-send xvfb-run; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh test)" >&2; exit 1; }
done
# Debian's own Python, which has Debian's pyatspi (a python3 first on PATH may not).
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash "$here/with_window_manager.sh" openbox \
    "$python" "$here/atspi_display_check.py" "$program"
