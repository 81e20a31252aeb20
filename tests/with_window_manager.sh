#!/usr/bin/env bash
# Runs a command on the current X display with a window manager managing the windows, as on a
# desktop: openbox, or metacity (GNOME's classic one, which maps a re-shown stay-on-top window
# a title bar higher unless the program puts it back).
# Usage: tests/with_window_manager.sh openbox|metacity COMMAND...
set -euo pipefail
. "$(dirname "$0")/check_helpers.sh"
wm_name=${1:?usage: $0 openbox|metacity COMMAND...}
shift
case "$wm_name" in
openbox) wm_command=(openbox --sm-disable) ;;
metacity) wm_command=(metacity --replace) ;;
*) echo "$0: unknown window manager $wm_name" >&2; exit 2 ;;
esac
command -v "$wm_name" >/dev/null || { echo "$wm_name is missing (scripts/deps.sh test)" >&2; exit 1; }
"${wm_command[@]}" 2>/dev/null &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; wait "$wm" 2>/dev/null || true' EXIT
wait_for 100 managed || { echo "$wm_name did not start" >&2; exit 1; }
"$@"
