#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (address and undefined-
# behaviour checks) in their own build folder and runs each for a bounded
# time on a copy of its seeds from tests/fixtures/fuzz/<name>/.
#   scripts/fuzz.sh [seconds per harness, default 60] [harness names...]
# VEK_FUZZ_JOBS sets the build's parallel jobs (default: every core).
# Prints one line per harness: executions and findings. Exits non-zero when a
# harness found a crash, a leak or undefined behaviour (its reproducer is
# kept under build-fuzz/findings/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
if ! command -v clang++ >/dev/null; then
  sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends clang libclang-rt-14-dev
fi
seconds=${1:-60}
shift || true
build=${VEK_FUZZ_BUILD_DIR:-build-fuzz}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEK_FUZZ=ON \
  -DVEK_BUILD_APP=OFF -DVEK_BUILD_TESTS=OFF -DVEK_BUILD_BENCH=OFF >/dev/null
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do n=$(basename "$f" .cpp); names+=("${n%_fuzz}"); done
fi
# Only the harnesses (and the engine they link): the tools and plug-ins are
# no fuzz target and need not build with clang here.
targets=()
for name in "${names[@]}"; do targets+=("${name}_fuzz"); done
cmake --build "$build" -j "${VEK_FUZZ_JOBS:-$(nproc)}" --target "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
mkdir -p "$build/findings"
# The harnesses run with a home of their own, as the tests do: a fuzz run on a
# user's machine leaves that user's program folder and settings alone.
fuzz_home=$(realpath -m "$build/fuzz-home")
mkdir -p "$fuzz_home/runtime" && chmod 700 "$fuzz_home/runtime"
export HOME="$fuzz_home" XDG_DATA_HOME="$fuzz_home/.local/share" XDG_CONFIG_HOME="$fuzz_home/.config" \
  XDG_CACHE_HOME="$fuzz_home/.cache" XDG_STATE_HOME="$fuzz_home/.local/state" XDG_RUNTIME_DIR="$fuzz_home/runtime"
for name in "${names[@]}"; do
  corpus=$(mktemp -d)
  [ -d "tests/fixtures/fuzz/$name" ] && cp -r "tests/fixtures/fuzz/$name/." "$corpus/"
  log="$build/findings/$name.log"
  if "$build/fuzz/${name}_fuzz" -max_total_time="$seconds" -rss_limit_mb=4096 -max_len=65536 \
       -artifact_prefix="$build/findings/$name-" "$corpus" >"$log" 2>&1; then
    result="no finding"
  else
    result="FINDING (see $log)"
    failed=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  [ -z "$runs" ] && runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  echo "$name: ${runs:-0} executions, $result"
  rm -rf "$corpus"
done
exit $failed
