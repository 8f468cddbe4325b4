#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds quizl and runs it in a play directory (default ./play).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build" -G Ninja -DQZ_CCACHE=ON -DQZ_STATIC_RUNTIME=ON -DQZ_TESTS=OFF -DQZ_BENCH=OFF >/dev/null
cmake --build "$root/build" --target quizl
play=${1:-$root/play}
mkdir -p "$play"
[ -e "$play/manual.doc" ] || [ ! -e "$root/doc/manual.doc" ] || cp "$root/doc/manual.doc" "$play/"
cd "$play"
exec "$root/build/app/quizl"
