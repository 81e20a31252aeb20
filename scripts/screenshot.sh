#!/usr/bin/env bash
# Makes docs/screenshot.png: the calculator and its tape after a calculation typed on the
# keyboard, on a bare X server (Xvfb, no window manager). A portable copy of the program runs in
# a temporary folder, so its Log.txt starts empty and no tape of the user's is shown.
# Usage: scripts/screenshot.sh [BUILD_DIR] [OUT_PNG]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs/screenshot.png}
[ -x "$build/app/tarnwick-calc" ] || { echo "$0: build the program first ($build)" >&2; exit 1; }
bash scripts/deps.sh docs

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/app/tarnwick-calc" "$work/"
mkdir -p "$(dirname "$out")"

cat >"$work/shoot.sh" <<'EOF'
set -euo pipefail
work=$1 out=$2
QT_QPA_PLATFORM=xcb "$work/tarnwick-calc" &
calc=$!
trap 'kill $calc 2>/dev/null || true' EXIT
main=$(xdotool search --sync --onlyvisible --name '^Calculator Tarnwick$' | head -n 1)
tape=$(xdotool search --sync --onlyvisible --name "^Счет$" | head -n 1)
sleep 1.5 # the docking and grouping timers settle the pair
xdotool mousemove 0 0
xdotool windowfocus --sync "$main"
# 1234,5 + 765,5 = 2000, then * 3 = 6000: the operators from the keypad.
xdotool type --delay 120 '1234,5'
xdotool key --delay 200 KP_Add
xdotool type --delay 120 '765,5'
xdotool key --delay 200 Return KP_Multiply 3 Return
sleep 1
# The rectangle holding both windows.
geometry() { xdotool getwindowgeometry --shell "$1"; }
eval "$(geometry "$main" | sed 's/^/M/')"
eval "$(geometry "$tape" | sed 's/^/T/')"
left=$((MX < TX ? MX : TX)) top=$((MY < TY ? MY : TY))
right=$((MX + MWIDTH > TX + TWIDTH ? MX + MWIDTH : TX + TWIDTH))
bottom=$((MY + MHEIGHT > TY + THEIGHT ? MY + MHEIGHT : TY + THEIGHT))
import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$out"
EOF
xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/shoot.sh" "$work" "$PWD/$out"
echo "screenshot: $out"
