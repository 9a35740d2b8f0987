#!/usr/bin/env bash
# The first paint of the game with six pictures that are small in pixels but many in scans against the
# game with no pictures at all: each a grey 707 x 707 progressive JPEG of exactly 100 scans (made with
# the test tool platform_scan_picture), as tarvo1.jpg to tarvo6.jpg. Each start is a fresh process, watched
# from outside by tarvos-startup-bench (exec to mapped and to painted, min / median / max); with more than
# one GAME (e.g. a build before and after a change) each starts both ways, in turn.
#
# Usage: bench/pictures/first_paint.sh [RUNS] [GAME...]   under X at 96 dpi,
#        e.g. inside `bash .ci/run bench/pictures/first_paint.sh`
set -euo pipefail
[ "${1:-}" = --help ] && { echo "usage: bench/pictures/first_paint.sh [RUNS] [GAME...]   (20 runs; under X at 96 dpi)"; exit 0; }
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${TARVOS_BUILD_DIR:-$ROOT/build}"
. "$ROOT/bench/pictures/folder.sh"
RUNS="${1:-20}"
GAMES=("${@:2}")
[ ${#GAMES[@]} -gt 0 ] || GAMES=("$BUILD/bin/tarvos")
MAKER="$BUILD/tests/platform/platform_scan_picture"
bench_needs "first-paint bench" "${GAMES[@]}" "$MAKER" "$BUILD/bin/tarvos-startup-bench"

WORK="$(mktemp -d /tmp/tarvos-first-paint-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
QT_QPA_PLATFORM=offscreen "$MAKER" "$WORK/scans.jpg" 707 707 100 2>/dev/null
commands=()
for i in "${!GAMES[@]}"; do
    mkdir -p "$WORK/none$i"
    cp "${GAMES[$i]}" "$WORK/none$i/tarvos"
    program_folder "$WORK/scans$i" "${GAMES[$i]}" "$WORK/scans.jpg"
    commands+=("none$((i + 1))=$WORK/none$i/tarvos" "scans$((i + 1))=$WORK/scans$i/tarvos")
done
"$BUILD/bin/tarvos-startup-bench" -n "$RUNS" "${commands[@]}"
