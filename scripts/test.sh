#!/usr/bin/env bash
# Builds everything and runs every test. Installs what it needs on Debian first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${VEK_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
