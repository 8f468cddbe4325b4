#!/usr/bin/env bash
# Builds the settings-file fuzzer in build-fuzz and runs it for N seconds (default 60) on a
# seed corpus written by the seed writer. Crashes land in build-fuzz/crashes. Clang 16: the
# code needs std::source_location, which clang 14 cannot compile with this libstdc++.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"
"$root/scripts/install-deps.sh" test

CC=clang-16 CXX=clang++-16 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQZ_FUZZ=ON -DQZ_SANITIZE=ON -DQZ_TESTS=OFF -DQZ_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build" --target settings_fuzz settings_seeds

corpus="$build/corpus"
mkdir -p "$corpus" "$build/crashes"
"$build/fuzz/settings_seeds" "$build/seeds"
cd "$build/crashes"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/fuzz/settings_fuzz" "$corpus" "$build/seeds" \
  -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1024 -print_final_stats=1
