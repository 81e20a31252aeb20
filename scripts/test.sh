#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs all tests
# (windows on the offscreen platform, so no display is needed). This is what CI runs. The build
# is Release, the one the package is made from: the package check among the tests packs it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build test
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCALC_WERROR=ON >/dev/null
cmake --build build
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --timeout 300 -j"$(nproc)"
