#!/usr/bin/env bash
# Installs what is missing to build and run, builds the calculator and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target tarnwick-calc
exec ./build/app/tarnwick-calc "$@"
