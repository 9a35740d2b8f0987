#!/usr/bin/env bash
# The player's pictures while other programs keep the processors busy: the start with six 24-megapixel
# progressive photos (those of run.sh) as tarvo1.jpg to tarvo6.jpg, on the cores CORES alone (taskset: the
# game, an X server of this script's own and the watching tool), first on quiet cores, then beside one busy
# loop per core, each pinned to its core. Each start is a fresh process watched from outside by
# tarvos-startup-bench --settle: "last drawn" is when the last photo is shown (picture 6, decoded last, lies
# on reel 4 at the start). The busy loops run in this script's session, as a build started from the
# terminal that started the game would (the kernel shares a core between sessions first, then by nice
# value inside a session); the X server gets a session of its own, as a desktop's does. Each GAME's
# median loaded is set against its median quiet. With more than one GAME (e.g. a build before and after
# a change) they start in turn.
#
# Usage: bench/pictures/under_load.sh [-c CORES] [-n RUNS] [-t SECONDS] GAME...
#   -c  the cores, as taskset takes them (the last two)    -n  starts of each GAME, quiet and loaded (5)
#   -t  the longest one start is watched (600)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${TARVOS_BUILD_DIR:-$ROOT/build}"
. "$ROOT/bench/pictures/folder.sh"

usage() {
    sed -n '13,15p' "$0" | sed 's/^# \{0,1\}//'
}
CORES="$(($(nproc) - 2)),$(($(nproc) - 1))"
RUNS=5
TIMEOUT=600
while [ $# -gt 0 ]; do
    case "$1" in
    -c) CORES="$2"; shift 2 ;;
    -n) RUNS="$2"; shift 2 ;;
    -t) TIMEOUT="$2"; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    -*) echo "pictures under load: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) break ;;
    esac
done
[ $# -ge 1 ] || { usage >&2; exit 2; }
GAMES=("$@")
BENCH="$BUILD/bin/tarvos-startup-bench"
for tool in Xvfb xdpyinfo taskset setsid; do
    command -v "$tool" >/dev/null || { echo "pictures under load: $tool is missing" >&2; exit 2; }
done
for tool in "${GAMES[@]}" "$BENCH"; do
    [ -x "$tool" ] || { echo "pictures under load: $tool is not built" >&2; exit 2; }
done
# Every core of the list, ranges spelled out.
CORE_LIST=()
IFS=, read -ra parts <<<"$CORES"
for part in "${parts[@]}"; do
    if [[ "$part" == *-* ]]; then
        CORE_LIST+=($(seq "${part%-*}" "${part#*-}"))
    else
        CORE_LIST+=("$part")
    fi
done
PHOTOS="$BUILD/bench-pictures/photos"
make_photos "pictures under load" "$PHOTOS"

. "$ROOT/bench/common/work.sh"
bench_work tarvos-pictures-load

# The X server on the same cores, at the 96 dots per inch the game needs, on a display nobody uses.
n=120
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
taskset -c "$CORES" setsid Xvfb ":$n" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
    >"$WORK/xvfb.log" 2>&1 &
SERVER_PID=$!
export DISPLAY=":$n"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { cat "$WORK/xvfb.log" >&2; echo "pictures under load: Xvfb did not start" >&2; exit 2; }

commands=()
for i in "${!GAMES[@]}"; do
    program_folder "$WORK/photos$((i + 1))" "${GAMES[$i]}" "$PHOTOS"
    commands+=("photos$((i + 1))=$WORK/photos$((i + 1))/tarvos")
done

# The median of the last drawing of each command in a table of tarvos-startup-bench.
medians() {
    awk '/^[^ ].*: / { name = $1; sub(":", "", name) }
         /^  last drawn ms/ { print name, $6 }' "$1"
}

for phase in quiet loaded; do
    if [ "$phase" = loaded ]; then
        for core in "${CORE_LIST[@]}"; do
            taskset -c "$core" bash -c 'while :; do :; done' &
            PIDS+=($!)
        done
    fi
    echo "== $phase: cores $CORES${PIDS:+, beside ${#PIDS[@]} busy loops}"
    # The quiet starts warm up the caches; a warm-up start under load would only add minutes.
    warmup=1
    [ "$phase" = quiet ] || warmup=0
    taskset -c "$CORES" "$BENCH" -n "$RUNS" --warmup "$warmup" --settle --timeout "$TIMEOUT" "${commands[@]}" |
        tee "$WORK/$phase.txt"
    bench_stop_pids
    echo
done

echo "== last drawn, median loaded against quiet"
join <(medians "$WORK/quiet.txt" | sort) <(medians "$WORK/loaded.txt" | sort) |
    awk '{ printf "%s: %s ms quiet, %s ms loaded, %.2fx\n", $1, $2, $3, ($2 > 0 ? $3 / $2 : 0) }'
for i in "${!GAMES[@]}"; do echo "photos$((i + 1)) = ${GAMES[$i]}"; done
