#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, then checks the layers' includes (at once, before the builds; CTest
# runs the check too) and builds and runs every test: the normal build, the core alone (no
# terminal, sound or printing libraries), the browser edition in headless Chromium, the
# sanitizer build, and a bounded fuzzing run of the settings-file loader and the game-record
# reader. Every build treats warnings as errors; ccache and the linked-in C++ runtime are on.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" test
export LANG=C.UTF-8
jobs=$(nproc)

echo "== layers"
"$root/scripts/check-layers.sh"

echo "== build and test (RelWithDebInfo)"
cmake -S "$root" -B "$root/build-test" -G Ninja -DQZ_CCACHE=ON -DQZ_STATIC_RUNTIME=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/build-test" -j "$jobs"
ctest --test-dir "$root/build-test" --output-on-failure -j "$jobs"

echo "== build and test the core alone"
cmake -S "$root" -B "$root/build-core" -G Ninja -DQZ_CCACHE=ON -DQZ_STATIC_RUNTIME=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZ_CORE_ONLY=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/build-core" -j "$jobs"
ctest --test-dir "$root/build-core" --output-on-failure -j "$jobs"

echo "== browser edition: WebAssembly build, tests in headless Chromium"
QZ_JOBS=$jobs "$root/scripts/web.sh" --build-only
(cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
# The terminal edition of the normal build answers the file-exchange tests; the main menu's
# screenshots go to build-web/screenshots.
(cd "$root/tests/web" && QZ_TERMINAL_EDITION="$root/build-test/tests/terminal_edition" \
  QZ_WEB_SHOTS="$root/build-web/screenshots" node --test --test-concurrency=1 web.test.mjs)

echo "== build and test (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DQZ_CCACHE=ON -DQZ_STATIC_RUNTIME=ON -DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON -DQZ_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

if [ -x "$root/scripts/fuzz.sh" ]; then
  echo "== fuzz the settings-file loader and the game-record reader"
  "$root/scripts/fuzz.sh" 60
fi
