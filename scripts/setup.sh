#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test (only those missing), then
# configures and builds the Release build in build/. Non-interactive; uses sudo when not root.
# Usage: scripts/setup.sh [TARGET...]   builds only those targets (and what they need), else everything.
set -euo pipefail
[ "${1:-}" = --help ] && { echo "usage: scripts/setup.sh [TARGET...]   (every target)"; exit 0; }

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${TARVOS_BUILD_DIR:-$ROOT/build}"

PACKAGES=(
    # build
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libpulse-dev libjpeg62-turbo-dev libxrandr-dev libx11-dev libxcb1-dev
    libgtest-dev libgmock-dev libbenchmark-dev libxdamage-dev libxtst-dev
    # run: the X11 platform plugin, sound through PulseAudio, the fonts the window is drawn with, the
    # desktop's opener of web addresses
    qt6-qpa-plugins libpulse0 fonts-liberation fonts-comic-neue fonts-dejavu-core
    xdg-utils
    # tests and CI: a virtual X display, a sound server with a null sink, an X server that switches
    # modes, and the tools that drive and inspect them
    xvfb xauth pulseaudio pulseaudio-utils xserver-xorg-core xserver-xorg-video-dummy
    x11-xserver-utils x11-utils xdotool imagemagick sox
)

missing=()
for package in "${PACKAGES[@]}"; do
    if [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    SUDO=()
    if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi
    export DEBIAN_FRONTEND=noninteractive
    "${SUDO[@]}" apt-get update -q
    "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi

# A build folder configured earlier with another generator cannot switch to Ninja: start it afresh.
if [ -f "$BUILD_DIR/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$BUILD_DIR/CMakeCache.txt"; then
    rm -rf "$BUILD_DIR/CMakeCache.txt" "$BUILD_DIR/CMakeFiles"
fi
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$BUILD_DIR" --parallel ${1:+--target "$@"}
