#!/usr/bin/env bash
# The sanitizer job: all tests built with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan, window tests offscreen), then the libFuzzer targets built with clang (build-fuzz)
# and run side by side, each from its seed corpus in fuzz/corpus/ for FUZZ_SECONDS (default 60).
# Both builds treat warnings as errors.
#   bash scripts/robustness.sh                  both parts, as CI runs it
#   bash scripts/robustness.sh sanitize         the tests only
#   FUZZ_SECONDS=3600 bash scripts/robustness.sh fuzz   a long fuzzing run
# New inputs a fuzzer finds go to build-fuzz/corpus/<target>/; a crash is written to
# build-fuzz/crash-* and fails the job. Each fuzzer's output is in build-fuzz/<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build test robustness
part=${1:-all}
seconds=${FUZZ_SECONDS:-60}

if [ "$part" = all ] || [ "$part" = sanitize ]; then
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALC_SANITIZE=ON \
        -DCALC_WERROR=ON >/dev/null
    cmake --build build-asan -j2
    # Qt and fontconfig keep some allocations until exit by design; only those are suppressed.
    export ASAN_OPTIONS=detect_leaks=1
    export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir build-asan --output-on-failure --timeout 600 -j2
fi

if [ "$part" = all ] || [ "$part" = fuzz ]; then
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCALC_BUILD_FUZZ=ON -DCALC_BUILD_GUI=OFF -DCALC_BUILD_TESTS=OFF -DCALC_WERROR=ON >/dev/null
    cmake --build build-fuzz -j2
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    targets=(fuzz_engine fuzz_logfile fuzz_numtext)
    echo "== ${targets[*]} side by side for ${seconds} s"
    declare -A pids
    for target in "${targets[@]}"; do
        mkdir -p "build-fuzz/corpus/$target"
        (cd build-fuzz && exec "./fuzz/$target" -max_total_time="$seconds" -max_len=4096 \
            -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            "corpus/$target" "../fuzz/corpus/$target" >"$target.log" 2>&1) &
        pids[$target]=$!
    done
    failed=0
    for target in "${targets[@]}"; do
        if wait "${pids[$target]}"; then
            echo "-- $target"
            grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "build-fuzz/$target.log"
        else
            tail -n 80 "build-fuzz/$target.log"
            echo "$target found a fault (input saved in build-fuzz/)"
            failed=1
        fi
    done
    exit "$failed"
fi
