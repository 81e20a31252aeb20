#!/usr/bin/env bash
# Builds the benchmarks (build-bench, Release) and prints every figure as plain lines:
# engine keys and number texts per second, texts of millions of digits grouped, read and
# keyed over, the property tests' random sessions, "Log.txt" of 10k/100k/1M lines read, parsed,
# written and merged, the tape window loading/appending/writing them, drops of odd text on
# the display, the cost of the run's journal, and start-up time, memory and idle CPU against a bare Qt program with two
# empty windows (offscreen, and under Xvfb without a window manager).
# Takes a few minutes; IDLE_SECONDS (default 30) sets the idle period.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build bench
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCALC_BUILD_BENCH=ON \
    -DCALC_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j2 --target tarnwick-calc bench_core bench_engine bench_find bench_floor bench_startup \
    bench_windows bench_keys bench_accessible_tape bench_find_window bench_journal calcpaintprobe >/dev/null
b=build-bench/bench
idle=${IDLE_SECONDS:-30}

echo "== engine, number texts and Log.txt, without windows ($(nproc) cores)"
"$b/bench_core" --benchmark_counters_tabular=false

echo "== the engine on texts of millions of characters, and random sessions"
"$b/bench_engine" --benchmark_counters_tabular=false

echo "== finding a text in the tape, without windows"
"$b/bench_find"

echo "== typing in the tape window's find line (offscreen)"
QT_QPA_PLATFORM=offscreen "$b/bench_find_window"

echo "== keys through the main window over a tape of 1M lines (offscreen)"
QT_QPA_PLATFORM=offscreen "$b/bench_keys"

echo "== tape window and drops (offscreen)"
QT_QPA_PLATFORM=offscreen "$b/bench_windows"

echo "== the run's journal: keys with and without it, flushes during a burst (offscreen)"
QT_QPA_PLATFORM=offscreen "$b/bench_journal"

echo "== the tape's list as a screen reader reads it (offscreen)"
QT_QPA_PLATFORM=offscreen "$b/bench_accessible_tape"

echo "== start-up and memory against the floor (offscreen)"
QT_QPA_PLATFORM=offscreen "$b/bench_startup" build-bench/app/tarnwick-calc "$b/bench_floor" \
    "$b/plugins" 11 0

echo "== start-up, memory and idle against the floor (Xvfb, no window manager)"
xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb \
    "$b/bench_startup" build-bench/app/tarnwick-calc "$b/bench_floor" "$b/plugins" 11 "$idle"
