#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when missing
# (the browser edition: Emscripten, Chromium, and the unifont package for its glyphs).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libncurses-dev libgtest-dev googletest libvterm-dev libexpat1-dev
  clang-16 libclang-rt-16-dev
  libasound2-dev libasound2-plugins alsa-utils
  libcups2-dev cups-daemon cups-client
  dialog whiptail dpkg-dev file
  emscripten chromium unifont python3
)
# The browser tests run on Node.js with npm; Debian's when the machine has none.
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
