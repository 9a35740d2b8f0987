#!/usr/bin/env bash
# The start with a player's picture that is mostly a hole: a progressive 125 x 125 JPEG with a hole of
# 4 GiB and one of 16 GiB (a sparse file: nothing on disk, zero bytes to whoever reads it) before its end of
# image, as tarvo1.jpg beside the five default pictures, against the default pictures alone. Each start is
# a fresh process, watched from outside by tarvos-startup-bench: the time from exec to the window mapped
# and painted, the processor time used until painted, the time until the process has settled, and its peak
# memory. The files are made in a temporary folder (a file system that keeps holes, such as /tmp).
#
# Usage: bench/pictures/hole.sh [RUNS] [GAME]   under X, e.g. inside `bash .ci/run bench/pictures/hole.sh`
set -euo pipefail
[ "${1:-}" = --help ] && { echo "usage: bench/pictures/hole.sh [RUNS] [GAME]   (3 runs, build/bin/tarvos; under X)"; exit 0; }
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${TARVOS_BUILD_DIR:-$ROOT/build}"
. "$ROOT/bench/pictures/folder.sh"
RUNS="${1:-3}"
GAME="${2:-$BUILD/bin/tarvos}"
MAKER="$BUILD/tests/platform/platform_scan_picture"
bench_needs "hole bench" "$GAME" "$MAKER" "$BUILD/bin/tarvos-startup-bench"

WORK="$(mktemp -d /tmp/tarvos-hole-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
commands=()
for kind in default hole4 hole16; do
    program_folder "$WORK/$kind" "$GAME" "$BUILD/bin"
    commands+=("$kind=$WORK/$kind/tarvos")
done
QT_QPA_PLATFORM=offscreen "$MAKER" --hole $((4 << 30)) "$WORK/hole4/tarvo1.jpg" 2>/dev/null
QT_QPA_PLATFORM=offscreen "$MAKER" --hole $((16 << 30)) "$WORK/hole16/tarvo1.jpg" 2>/dev/null
ls -ls "$WORK"/hole*/tarvo1.jpg

"$BUILD/bin/tarvos-startup-bench" -n "$RUNS" --warmup 0 --settle --timeout 300 "${commands[@]}"
