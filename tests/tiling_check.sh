#!/usr/bin/env bash
# Under a tiling window manager the calculator and its tape float at their own size, as on any
# other desktop. i3 runs on Xvfb and lets the program place its windows: the main window (fixed
# size) and the tape window (a tool window whose width is held) float side by side, and three
# root dialogs, which hide the main window and show it again, leave it where it was (i3 tells
# the program no frame, and maps a re-shown window by its frame where its inside was). sway runs
# headless, with XWayland, which the program then goes through ("sway"), or without it, the
# program a native Wayland client ("sway-wayland"): there sway places every window itself, so
# the pair is one window, the tape taken in at the calculator's right edge.
# The window manager's own tree (swaymsg/i3-msg -t get_tree) must show the windows among the
# floating ones at the size the program gives them. Skips (exit 77) when the window manager is
# not installed or cannot start; every wait is bounded. Given the window tests too, on
# sway-wayland they part the pair with the docking switch and join it again, and show a box
# without a title, all read in sway's tree.
# Usage: tests/tiling_check.sh sway|sway-wayland|i3 PROGRAM [WINDOW_TESTS]
set -euo pipefail
. "$(dirname "$0")/check_helpers.sh"
wm_name=${1:?usage: $0 sway|sway-wayland|i3 PROGRAM}
program=${2:?usage: $0 sway|sway-wayland|i3 PROGRAM}
window_tests=${3:-}
skip() {
    echo "tiling $wm_name: SKIPPED: $*"
    [ -f "${work:-}/wm.log" ] && tail -n 5 "$work/wm.log" | sed "s/^/$wm_name: /"
    exit 77
}
case "$wm_name" in
sway) tools=(sway swaymsg Xwayland python3) ;;
sway-wayland) tools=(sway swaymsg python3) ;;
i3) tools=(i3 i3-msg Xvfb xdotool python3) ;;
*) echo "$0: unknown window manager $wm_name" >&2; exit 2 ;;
esac
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/deps.sh test)"
done

begin_check "tiling $wm_name"
tell_more() {
    [ -s "$work/tree.json" ] && python3 "$work/windows.py" show <"$work/tree.json" >&2
    [ -f "$work/run/program.log" ] && sed 's/^/program: /' "$work/run/program.log" >&2
    [ -f "$work/wm.log" ] && tail -n 20 "$work/wm.log" | sed "s/^/$wm_name: /" >&2
    return 0
}

# The sizes the program gives its windows at scale 1 (15 twips a pixel): the main window's
# client area 4275 x 5985 twips; the tape window's outer width 4330 twips and the height it is
# made with, 6030 twips. Taken in, the tape makes the main window 285 + 289 pixels wide and as
# high as the tape.
main_size="285x399"
tape_outer_width=289
tape_height=402
joined_size="574x402"

# Reads a get_tree answer. "check" prints one line per window and fails unless both float at
# their size; "joined" fails unless the main window alone floats, at the pair's size; "place"
# prints where the main window's frame stands; "show" prints what the tree holds of the
# program's windows.
cat >"$work/windows.py" <<'EOF'
import json, sys

mode = sys.argv[1]
main_size = sys.argv[2] if len(sys.argv) > 2 else ""
tape_outer_width = int(sys.argv[3]) if len(sys.argv) > 3 else 0
tape_height = int(sys.argv[4]) if len(sys.argv) > 4 else 0

def walk(node, floating, found):
    title = node.get("name")
    if node.get("window") is not None or node.get("shell") is not None:
        if title in ("Calculator Tarnwick", "Счет"):
            found[title] = (node, floating)
    for child in node.get("nodes", []):
        walk(child, floating, found)
    for child in node.get("floating_nodes", []):
        walk(child, True, found)

found = {}
walk(json.load(sys.stdin), False, found)
problems = []
if mode == "place":
    node, _ = found.get("Calculator Tarnwick", ({"rect": {}}, False))
    print(node["rect"].get("x"), node["rect"].get("y"))
    sys.exit(0)
if mode == "joined":
    if "Счет" in found:
        problems.append("Счет: a window of its own")
    if "Calculator Tarnwick" not in found:
        problems.append("Calculator Tarnwick: not in the tree")
    else:
        node, floating = found["Calculator Tarnwick"]
        window = node["window_rect"]
        size = f'{window["width"]}x{window["height"]}'
        print(f'Calculator Tarnwick: {"floating" if floating else "tiled"}, {size}, the tape taken in')
        if not floating:
            problems.append("Calculator Tarnwick: tiled")
        elif size != main_size:
            problems.append(f"Calculator Tarnwick: {size}, not {main_size}")
    if problems:
        print("; ".join(problems))
        sys.exit(1)
    sys.exit(0)
for title in ("Calculator Tarnwick", "Счет"):
    if title not in found:
        problems.append(f"{title}: not in the tree")
        continue
    node, floating = found[title]
    window, outer = node["window_rect"], node["rect"]
    size = f'{window["width"]}x{window["height"]}'
    print(f'{title}: {"floating" if floating else "tiled"}, {size} '
          f'(with its border {outer["width"]}x{outer["height"]})')
    if not floating:
        problems.append(f"{title}: tiled")
    elif title == "Calculator Tarnwick" and size != main_size:
        problems.append(f"{title}: {size}, not {main_size}")
    elif title == "Счет" and not (window["height"] == tape_height and
                                  outer["width"] == tape_outer_width):
        problems.append(f"{title}: {size}, not {tape_outer_width} wide with its frame and "
                        f"{tape_height} high")
if mode == "check" and problems:
    print("; ".join(problems))
    sys.exit(1)
EOF

mkdir "$work/run"
cp "$program" "$work/run/tarnwick-calc"
# The user's own choices play no part, and the tape is the run's own.
run_env=(env -u QT_QPA_PLATFORM -u QT_SCALE_FACTOR HOME="$work" XDG_CONFIG_HOME="$work/config")

if [ "$wm_name" != i3 ]; then
    # sway refuses to run as root: there it runs, with the program it starts, as "nobody".
    as_user=()
    if [ "$(id -u)" -eq 0 ]; then
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        chown -R nobody:nogroup "$work"
    fi
    mkdir -m 700 "$work/runtime"
    [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$work/runtime"
    xwayland=enable
    [ "$wm_name" = sway-wayland ] && xwayland=disable
    printf 'xwayland %s\noutput * resolution 1280x1024\n' "$xwayland" >"$work/config.sway"
    chmod 644 "$work/config.sway"
    # Headless, drawn in software, with no input devices; no display of the caller's is seen.
    "${as_user[@]}" env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work" XDG_RUNTIME_DIR="$work/runtime" \
        WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$work/config.sway" >"$work/wm.log" 2>&1 &
    wm=$!
    socket() { ls "$work"/runtime/sway-ipc.*.sock 2>/dev/null | head -n 1; }
    has_socket() { [ -n "$(socket)" ]; }
    wait_for 300 has_socket || skip "sway did not start"
    export SWAYSOCK
    SWAYSOCK=$(socket)
    wait_for 50 swaymsg -t get_version >/dev/null 2>&1 || skip "sway does not answer"
    tree() { swaymsg -t get_tree; }
    # Started by sway, so the program has its session: WAYLAND_DISPLAY and XWayland's DISPLAY.
    # sway's command parser takes quotes apart: the start is a script of its own.
    cat >"$work/run/start.sh" <<START
#!/bin/sh
cd "$work/run" || exit 1
echo \$\$ >pid
echo "\$DISPLAY" >display
exec ${run_env[*]} ./tarnwick-calc >program.log 2>&1
START
    chmod 755 "$work/run/start.sh"
    swaymsg exec "$work/run/start.sh" >/dev/null
    wait_for 100 test -s "$work/run/pid" || fail "sway did not start the program"
    calc=$(cat "$work/run/pid")
    if [ "$wm_name" = sway ]; then
        grep -q '^:' "$work/run/display" || fail "sway gave the program no XWayland display"
    else
        grep -q '^:' "$work/run/display" && fail "sway gave the program an X display"
    fi
else
    start_x_server "$work" || skip "Xvfb did not start"
    printf 'focus_follows_mouse no\n' >"$work/config.i3"
    i3 -c "$work/config.i3" >"$work/wm.log" 2>&1 &
    wm=$!
    wait_for 300 i3-msg -t get_version >/dev/null 2>&1 || fail "i3 did not start"
    tree() { i3-msg -t get_tree; }
    (cd "$work/run" && exec "${run_env[@]}" QT_QPA_PLATFORM=xcb ./tarnwick-calc) \
        >"$work/run/program.log" 2>&1 &
    calc=$!
fi

# The windows up and settled.
settled() {
    tree >"$work/tree.json" 2>/dev/null || return 1
    if [ "$wm_name" = i3 ]; then
        python3 "$work/windows.py" check "$main_size" "$tape_outer_width" "$tape_height" \
            <"$work/tree.json" >"$work/result" 2>&1
    else
        python3 "$work/windows.py" joined "$joined_size" <"$work/tree.json" >"$work/result" 2>&1
    fi
}
wait_for 150 settled || fail "$(tail -n 1 "$work/result" 2>/dev/null)"
sed "s/^/tiling $wm_name: /" "$work/result"

if [ "$wm_name" = i3 ]; then
    # Three root dialogs: each hides the main window and shows it again where it stood.
    place() { tree | python3 "$work/windows.py" place; }
    main=$(xdotool search --onlyvisible --name '^Calculator Tarnwick$' | head -n 1)
    [ -n "$main" ] || fail "the main window is not on the X display"
    xdotool windowactivate --sync "$main" key 9 || true
    start=$(place)
    at_start() { [ "$(place)" = "$start" ]; }
    dialog_shown() { tree | grep -q '"name": *"Извлечение корня"'; }
    for opening in 1 2 3; do
        # The root key: 900, 3330 twips in the main window, 40 x 30 pixels.
        xdotool mousemove --window "$main" 80 237 click 1
        wait_for 50 dialog_shown || fail "root dialog $opening did not open"
        xdotool key Escape
        wait_for 50 at_start || fail "after root dialog $opening the main window's frame" \
            "stands at $(place), not at $start"
    done
    # And stays there once every look at it is over.
    sleep 1.5
    at_start || fail "after three root dialogs the main window's frame stands at $(place)," \
        "not at $start"
    echo "tiling $wm_name: three root dialogs left the main window at $start"
fi

if [ "$wm_name" = sway-wayland ] && [ -n "$window_tests" ]; then
    kill -KILL "$calc"
    { wait "$calc"; } 2>/dev/null || true
    calc=""
    cp "$window_tests" "$work/run/window_tests"
    cat >"$work/run/tests.sh" <<START
#!/bin/sh
cd "$work/run" || exit 1
env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=wayland HOME="$work" ./window_tests \
    --gtest_filter=NativeWaylandPair.* >tests.log 2>&1
echo \$? >tests.status
START
    chmod 755 "$work/run/tests.sh"
    [ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$work/run"
    swaymsg exec "$work/run/tests.sh" >/dev/null
    wait_for 600 test -s "$work/run/tests.status" || fail "the window tests did not end"
    # Every one of them ran and passed: none skipped itself for want of sway.
    if [ "$(cat "$work/run/tests.status")" != 0 ] || grep -q '^\[  SKIPPED \]' "$work/run/tests.log" ||
        ! grep -q '^\[  PASSED  \]' "$work/run/tests.log"; then
        sed 's/^/window tests: /' "$work/run/tests.log" >&2
        fail "the window tests on sway failed"
    fi
    echo "tiling $wm_name: the docking switch parts the pair into two windows and joins them;" \
        "a box without a title shows none"
fi
echo "tiling $wm_name: passed"
