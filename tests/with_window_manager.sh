#!/usr/bin/env bash
# Runs a command on the current X display with openbox managing the windows, as on a desktop.
# Usage: tests/with_window_manager.sh COMMAND...
set -euo pipefail
command -v openbox >/dev/null || { echo "openbox is missing (scripts/deps.sh test)" >&2; exit 1; }
openbox --sm-disable &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' ||
    { echo "openbox did not start" >&2; exit 1; }
"$@"
