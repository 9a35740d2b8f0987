#!/usr/bin/env bash
# Starts the game on a private Xvfb (96 dpi), waits for its window, saves a PNG of it and closes
# the game. Usage: scripts/screenshot.sh [out.png]   (default build/screenshot.png)
set -euo pipefail
[ "${1:-}" = --help ] && { echo "usage: scripts/screenshot.sh [out.png]   (build/screenshot.png)"; exit 0; }

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="${1:-$ROOT/build/screenshot.png}"
GAME="$ROOT/build/bin/tarvos"
[ -x "$GAME" ] || { echo "screenshot: build the game first ($GAME)" >&2; exit 1; }

WORK="$(mktemp -d /tmp/tarvos-shot.XXXXXX)"
n=99
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB=$!
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    kill "$XVFB" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
export DISPLAY=":$n"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# A home of its own: the player's real profile is neither read nor changed.
HOME="$WORK" XDG_CONFIG_HOME="$WORK/config" PULSE_SERVER="$WORK/no-sound" "$GAME" &
GAME_PID=$!
WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --pid "$GAME_PID" | head -1)
[ -n "$WINDOW" ] || { echo "screenshot: the game showed no window" >&2; exit 1; }
sleep 1 # let the first paint finish
mkdir -p "$(dirname "$OUT")"
import -window "$WINDOW" "$OUT"
kill -TERM "$GAME_PID" # the game closes through its shutdown
wait "$GAME_PID" 2>/dev/null || true
GAME_PID=""
echo "screenshot: $OUT"
