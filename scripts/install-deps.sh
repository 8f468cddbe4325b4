#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing for one purpose:
#   ./scripts/install-deps.sh run    building and running the program
#   ./scripts/install-deps.sh test   that, and running every test, benchmark and fuzzer, the
#                                    browser edition's included (the default)
set -euo pipefail

purpose=${1:-test}

# Building and running: compiler and build tools, ncursesw, and the headers of ALSA and CUPS
# (the program loads their libraries, which these bring, at first use); the ALSA plugins carry
# tones to PipeWire and PulseAudio, alsa-utils restores the mixer levels at boot.
run_packages=(
  build-essential cmake ninja-build pkg-config ccache
  libncurses-dev
  libasound2-dev libasound2-plugins alsa-utils
  libcups2-dev
)
# Testing: GoogleTest, libvterm for the pseudo-terminal tests, expat to read back the report's
# web page, clang for the fuzzers, a private CUPS scheduler and its tools for the printing
# tests, the peers of the benchmark, the package tools for the Debian package test, and the
# browser edition (Emscripten, Chromium, and the unifont package for its glyphs).
test_packages=(
  libgtest-dev googletest libvterm-dev libexpat1-dev
  clang-16 libclang-rt-16-dev
  cups-daemon cups-client
  dialog whiptail dpkg-dev file
  emscripten chromium unifont python3
)

case $purpose in
  run) packages=("${run_packages[@]}") ;;
  test)
    packages=("${run_packages[@]}" "${test_packages[@]}")
    # The browser tests run on Node.js with npm; Debian's when the machine has none.
    command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
    ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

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
