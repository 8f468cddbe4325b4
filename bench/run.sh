#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds every benchmark with the optimisation the program ships with, and runs them all.
# Usage: ./bench/run.sh   (build folder: ./build-bench, or $QZ_BENCH_BUILD)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QZ_BENCH_BUILD:-$root/build-bench}
"$root/scripts/install-deps.sh" test
export LANG=C.UTF-8

cmake -S "$root" -B "$build" -G Ninja -DQZ_CCACHE=ON -DQZ_STATIC_RUNTIME=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_BENCH=ON >/dev/null
mapfile -t benches < <(cd "$root/bench" && ls -- *_bench.cpp | sed 's/\.cpp$//')
cmake --build "$build" --target quizl "${benches[@]}"
for bench in "${benches[@]}"; do
  echo "== $bench"
  "$build/bench/$bench"
  echo
done
