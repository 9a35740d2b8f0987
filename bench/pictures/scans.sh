#!/usr/bin/env bash
# The game with six pictures of endless scans beside it: each a grey 4000 x 4000 progressive JPEG of about
# 1.6 MB whose last scan is repeated to 50 000 scans (made with the test tool platform_scan_picture). The
# game runs as a fresh process for SECONDS; its processor time is read from outside (/proc/PID/stat) at
# the end, beside the same start with the default pictures. With --evading the first of those scans has
# restart markers and the invalid marker FF 02 before one of them, which the decoder steps over. With
# --size W H the pictures are W x H pixels (e.g. 9600 9600, about 8 MB each).
#
# Usage: bench/pictures/scans.sh [--evading] [--size W H] [SECONDS] [GAME]
#        under X, e.g. inside `bash .ci/run bench/pictures/scans.sh`
set -euo pipefail
[ "${1:-}" = --help ] && { echo "usage: bench/pictures/scans.sh [--evading] [--size W H] [SECONDS] [GAME]   (4000 x 4000, 30 s, build/bin/tarvos; under X)"; exit 0; }
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${TARVOS_BUILD_DIR:-$ROOT/build}"
. "$ROOT/bench/pictures/folder.sh"
MAKE_ARGS=()
if [ "${1:-}" = "--evading" ]; then
    MAKE_ARGS=(--evading)
    shift
fi
SIZE=(4000 4000)
if [ "${1:-}" = "--size" ]; then
    SIZE=("$2" "$3")
    shift 3
fi
SECONDS_WATCHED="${1:-30}"
GAME="${2:-$BUILD/bin/tarvos}"
MAKER="$BUILD/tests/platform/platform_scan_picture"
bench_needs "scans bench" "$GAME" "$MAKER"

WORK="$(mktemp -d /tmp/tarvos-scans-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/home"
QT_QPA_PLATFORM=offscreen "$MAKER" "${MAKE_ARGS[@]}" "$WORK/scans.jpg" "${SIZE[@]}" 50000 2>/dev/null
program_folder "$WORK/default" "$GAME" "$BUILD/bin"
program_folder "$WORK/scans" "$GAME" "$WORK/scans.jpg"
printf '[player1]\nsoundonoff=0\nbank=1000\ncurrentplayer=Bench\n' >"$WORK/home/tarvos.ini"

ticks=$(getconf CLK_TCK)
for kind in default scans; do
    XDG_CONFIG_HOME="$WORK/home" HOME="$WORK/home" PULSE_SERVER="$WORK/no-sound" \
        "$WORK/$kind/tarvos" >/dev/null 2>&1 &
    pid=$!
    sleep "$SECONDS_WATCHED"
    # utime and stime, fields 14 and 15, counted after the command's closing bracket.
    cpu=$(sed 's/.*) //' "/proc/$pid/stat" | awk -v t="$ticks" '{ printf "%.2f", ($12 + $13) / t }')
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    printf '%-8s pictures: %6s s of processor time in the first %s s\n' "$kind" "$cpu" "$SECONDS_WATCHED"
done
