#!/usr/bin/env bash
# Makes docs/details-scale-1.png, -1.5.png and -2.png: the main window in its frame at each
# scale (QT_SCALE_FACTOR) under Xvfb with openbox, showing the three places that are easily lost
# on a laptop's screen: the keyboard focus ring on a key (Tab), the lower switch above the
# window's lower border, and the display with the widest number of 15 digits,
# -888'888'888'888'880, clear of its frame. A portable copy of the program runs in a temporary
# folder, so no tape or setting of the user's is touched.
# Usage: scripts/detail_shots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-docs}
[ -x "$build/app/tarnwick-calc" ] || { echo "$0: build the program first ($build)" >&2; exit 1; }
bash scripts/deps.sh docs

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/app/tarnwick-calc" "$work/"
mkdir -p "$out"
out=$(cd "$out" && pwd)

cat >"$work/shoot.sh" <<'EOF'
set -euo pipefail
work=$1 scale=$2 out=$3
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
calc=""
trap 'kill $calc $wm 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW && break
    sleep 0.1
done
(cd "$work" && exec env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" \
    XDG_CONFIG_HOME="$work/config-$scale" ./tarnwick-calc) >/dev/null 2>&1 &
calc=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Calculator Tarnwick$' | head -n 1)
sleep 1.5 # the docking timer settles the pair
# openbox may not take the activation in its first moments.
for _ in $(seq 50); do
    xdotool windowactivate --sync "$main" 2>/dev/null && break
    sleep 0.1
done
# 0 - 88888888888888 = -88888888888888, then x 10 = -888888888888880.
xdotool key --delay 80 Escape 0 KP_Subtract
xdotool type --delay 60 '88888888888888'
xdotool key --delay 80 KP_Multiply 1 0 KP_Enter Tab
xdotool mousemove 0 0
sleep 1
# The client area where the X server has it, and the frame openbox puts round it.
info=$(xwininfo -id "$main")
X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
IFS=', ' read -r left right top bottom <<<"$(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //')"
import -window root \
    -crop "$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))" \
    +repage "$out"
EOF
for scale in 1 1.5 2; do
    xvfb-run -a -s "-screen 0 1600x1200x24" bash "$work/shoot.sh" "$work" "$scale" \
        "$out/details-scale-$scale.png"
    echo "screenshot: $out/details-scale-$scale.png"
done
