#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the browser edition (build-web/web/site: static files) and serves it on 127.0.0.1.
#   ./scripts/web.sh              build, then serve on port 8080 (QZ_WEB_PORT to change it)
#   ./scripts/web.sh --build-only build only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-web"
# Debian's Emscripten needs Debian's Node modules (acorn) at its link step.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

if [ ! -f "$build/build.ninja" ]; then
  emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQZ_CCACHE=ON \
    -DQZ_CORE_ONLY=ON -DQZ_TESTS=OFF -DQZ_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "${QZ_JOBS:-2}" --target quizl_web
site="$build/web/site"
echo "Site: $site"
[ "${1:-}" = "--build-only" ] && exit 0

port=${QZ_WEB_PORT:-8080}
echo "Serving at http://127.0.0.1:$port/ (Ctrl+C ends)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
