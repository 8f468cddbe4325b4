#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzzers of the settings-file loader and the game and answer record readers in build-fuzz and
# runs each for N seconds (default 60) on a seed corpus written by its seed writer. Crashes
# land in build-fuzz/crashes. Clang 16: the
# code needs std::source_location, which clang 14 cannot compile with this libstdc++.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"
"$root/scripts/install-deps.sh" test

CC=clang-16 CXX=clang++-16 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_CCACHE=ON \
  -DQZ_FUZZ=ON -DQZ_SANITIZE=ON -DQZ_TESTS=OFF -DQZ_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$build" --target settings_fuzz settings_seeds history_fuzz history_seeds answers_fuzz answers_seeds

mkdir -p "$build/crashes"
cd "$build/crashes"
for target in settings history answers; do
  echo "== fuzz $target"
  mkdir -p "$build/corpus-$target"
  "$build/fuzz/${target}_seeds" "$build/seeds-$target"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/fuzz/${target}_fuzz" "$build/corpus-$target" "$build/seeds-$target" \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=1024 -print_final_stats=1
done
