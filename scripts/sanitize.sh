#!/usr/bin/env bash
# Builds the engine, the program and every test (engine and window tests)
# with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer in their
# own build folder and runs them. Any finding fails the run.
#   VEK_SANITIZE_JOBS  parallel build and test jobs (default: every core)
#   VEK_SANITIZE_APP=0 the engine and its tests only (a quicker run)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
build=${VEK_SANITIZE_BUILD_DIR:-build-sanitize}
jobs=${VEK_SANITIZE_JOBS:-$(nproc)}
app=ON; [ "${VEK_SANITIZE_APP:-1}" = 0 ] && app=OFF
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEK_SANITIZE=ON \
  -DVEK_BUILD_APP="$app" -DVEK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs"
# Every program of this build also carries the runtime defaults of
# tests/sanitize/default_options.cpp (what LeakSanitizer needs to finish its
# check at exit on Debian 12); the options here come on top. Two tests of the
# run lose a block on purpose and pass only when it is reported, so a run
# whose leak check stopped working fails.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$jobs"
