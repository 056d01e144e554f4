#!/usr/bin/env bash
# Builds everything and runs every test. Installs what it needs on Debian first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# Compiler results are cached across clones in other folders (CI builds a
# fresh clone each time).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
build=${VEK_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
