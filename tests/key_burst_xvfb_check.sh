#!/usr/bin/env bash
# Thousands of keys typed through a real X server with no delay between them, as a typing tool
# or a barcode reader sends them, then the window closed through the window manager: "Log.txt"
# must hold exactly the lines the engine alone gives for those keys, between the run's start
# and end lines. A copy of the program in a folder of its own keeps its "Log.txt" there.
# Usage: tests/key_burst_xvfb_check.sh PROGRAM KEY_REPLAY [COUNT]
set -euo pipefail
. "$(dirname "$0")/check_helpers.sh"
program=${1:?usage: $0 PROGRAM KEY_REPLAY [COUNT]}
replay=${2:?usage: $0 PROGRAM KEY_REPLAY [COUNT]}
count=${3:-3000}
need_tools Xvfb xdotool iconv openbox xprop
begin_check "key burst"

keys=$("$replay" keys "$count" 11)
"$replay" tape "$keys" >"$work/expected"
names=()
for ((i = 0; i < ${#keys}; i++)); do
    case "${keys:i:1}" in
    ,) names+=(comma) ;;
    /) names+=(KP_Divide) ;;
    +) names+=(KP_Add) ;;
    \*) names+=(KP_Multiply) ;;
    -) names+=(KP_Subtract) ;;
    =) names+=(KP_Enter) ;;
    \<) names+=(BackSpace) ;;
    E) names+=(Delete) ;;
    C) names+=(Escape) ;;
    *) names+=("${keys:i:1}") ;;
    esac
done

# The user's own choices (the main keyboard's operators) play no part.
start_calculator "$program" 1280x1024x24
xdotool windowactivate --sync "$main"
started=$(date +%s%N)
xdotool key --delay 0 "${names[@]}"
# The window manager's close comes after every key in the program's queue of events.
xdotool key alt+F4
wait_for 1200 ended "$calc" || fail "the program did not end after the keys and the close"
wait "$calc" || fail "the program ended with status $?"
calc=""
ended=$(date +%s%N)

# The run's lines: after the start line and its separator, before the end line.
iconv -f cp1251 -t utf-8 "$work/Log.txt" | tr -d '\r' >"$work/tape"
sed -n '3,$p' "$work/tape" | head -n -2 >"$work/typed"
tail -n2 "$work/tape" | head -n1 | grep -q 'Завершение работы$' || fail "no end line at the end"
if ! diff -q "$work/expected" "$work/typed" >/dev/null; then
    diff "$work/expected" "$work/typed" | head -n 20 >&2
    fail "Log.txt differs from the engine's lines for the same keys"
fi
echo "key burst: ${#keys} keys typed, $(wc -l <"$work/typed") lines as the engine gives them" \
     "($(((ended - started) / 1000000)) ms to the end)"
