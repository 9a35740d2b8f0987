#!/usr/bin/env bash
# Gaps inside the game's sounds when it shares one processor with other work: the game runs with all its
# threads on one core (taskset) beside busy loops pinned to the same core, on a PulseAudio server of this
# script's own (a null sink), plays autoplay with sound on for a while, and the sink's monitor is recorded
# with parec. tarvos-sound-onsets --gaps then follows every built-in sound heard from its start and counts
# the stretches of silence inside them. With --yardstick a plain PulseAudio client (pacat
# --latency-msec=100) plays the series loop on the same core beside the same busy loops, recorded and
# counted the same way.
#
# Usage: bench/sound/gaps_under_load.sh [-s SECONDS] [-c CORE] [-b BUSY] [-k FOLDER] [--yardstick]
#            GAME SEED...
#   -s  seconds recorded from the autoplay click (120)    -c  the core (the last one)
#   -b  busy loops on that core (2)                       -k  keep the recordings and listings there
# Under X at 96 dpi, e.g. `bash .ci/run bench/sound/gaps_under_load.sh build/bin/tarvos 3 155`.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${TARVOS_BUILD_DIR:-$ROOT/build}"
ONSETS="$BUILD/bin/tarvos-sound-onsets"

usage() {
    sed -n '10,14p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}
SECONDS_RECORDED=120
CORE=$(($(nproc) - 1))
BUSY=2
KEEP=""
YARDSTICK=0
while [ $# -gt 0 ]; do
    case "$1" in
    -s) SECONDS_RECORDED="$2"; shift 2 ;;
    -c) CORE="$2"; shift 2 ;;
    -b) BUSY="$2"; shift 2 ;;
    -k) KEEP="$2"; shift 2 ;;
    --yardstick) YARDSTICK=1; shift ;;
    -h | --help) sed -n '10,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "gaps_under_load: unknown option $1" >&2; usage ;;
    *) break ;;
    esac
done
[ $# -ge 2 ] || usage
GAME="$(realpath "$1")"
shift
export DISPLAY="${DISPLAY:-${TARVOS_TEST_XVFB_DISPLAY:-}}"
[ -n "$DISPLAY" ] || { echo "gaps_under_load: no X display (DISPLAY)" >&2; exit 2; }
[ -x "$ONSETS" ] || { echo "gaps_under_load: $ONSETS is not built" >&2; exit 2; }
for tool in pulseaudio parec pacat xdotool taskset; do
    command -v "$tool" >/dev/null || { echo "gaps_under_load: $tool is missing" >&2; exit 2; }
done
[ -z "$KEEP" ] || mkdir -p "$KEEP"

. "$ROOT/bench/common/work.sh"
bench_work tarvos-sound-gaps

# The sound server: one null sink in the form the game plays (16-bit mono at 44100 Hz), so the recording
# holds the game's samples unchanged.
mkdir "$WORK/pulse"
PULSE_RUNTIME_PATH="$WORK/pulse" PULSE_STATE_PATH="$WORK/pulse" PULSE_CONFIG_PATH="$WORK/pulse" HOME="$WORK/pulse" \
    pulseaudio --daemonize=no --system=false --exit-idle-time=-1 --disallow-exit --use-pid-file=false -n \
    --load="module-native-protocol-unix socket=$WORK/pulse/native auth-anonymous=1" \
    --load="module-null-sink sink_name=tarvos_null rate=44100 channels=1" >"$WORK/pulse.log" 2>&1 &
SERVER_PID=$!
export PULSE_SERVER="unix:$WORK/pulse/native"
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || { cat "$WORK/pulse.log" >&2; echo "gaps_under_load: no sound server" >&2; exit 2; }

busy() {
    for _ in $(seq "$BUSY"); do
        taskset -c "$CORE" sh -c 'while :; do :; done' &
        PIDS+=($!)
    done
}
record() {
    parec --device=tarvos_null.monitor --format=s16le --rate=44100 --channels=1 --latency-msec=10 >"$1" &
    PIDS+=($!)
}
report() { # NAME RECORDING
    "$ONSETS" --gaps "$2" >"$WORK/$1.txt"
    printf '%-12s %s\n' "$1" "$(tail -1 "$WORK/$1.txt")"
    if [ -n "$KEEP" ]; then cp "$2" "$WORK/$1.txt" "$KEEP/"; fi
}

echo "$GAME: ${SECONDS_RECORDED} s of autoplay per seed, on core $CORE beside $BUSY busy loops; load $(cut -d' ' -f1-3 /proc/loadavg)"
for seed in "$@"; do
    home="$WORK/home-$seed"
    mkdir -p "$home/config"
    printf '[player1]\nhowmanyspins=0\nsoundonoff=-1\nmachinepay=5\nwinroll=0\nreelspeed=1\namountinvested=100000\nwager=0\ntotal=0\nbank=100000\ngames=0\ncurrentplayer=Bench\n' \
        >"$home/config/tarvos.ini"
    printf '[notice]\nautoplay=-1\n' >"$home/config/kestrun.ini"
    HOME="$home" XDG_CONFIG_HOME="$home/config" TARVOS_SEED="$seed" taskset -c "$CORE" "$GAME" >"$WORK/game-$seed.log" 2>&1 &
    game=$!
    window="$(timeout 30 xdotool search --sync --onlyvisible --pid "$game" | head -1 || true)"
    [ -n "$window" ] || { echo "seed $seed: the game showed no window" >&2; kill "$game"; continue; }
    sleep 2 # the start sound has played out
    height="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')"
    busy
    record "$WORK/seed$seed.raw"
    sleep 0.3
    # The autoplay button, 7335, 6990 twips and 1335 x 600 in size, below the menu bar.
    xdotool mousemove --window "$window" 533 $((486 + height - 557)) click 1
    sleep "$SECONDS_RECORDED"
    bench_stop_pids
    kill "$game" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
    report "seed$seed" "$WORK/seed$seed.raw"
done

if [ "$YARDSTICK" = 1 ]; then
    # The series loop, repeated for as long as a run records, played by pacat.
    "$ONSETS" --pcm 127 >"$WORK/loop.raw"
    loop_bytes=$(stat -c %s "$WORK/loop.raw")
    repeats=$((SECONDS_RECORDED * 88200 / loop_bytes + 1))
    for _ in $(seq "$repeats"); do cat "$WORK/loop.raw"; done >"$WORK/loops.raw"
    busy
    record "$WORK/pacat.raw"
    sleep 0.3
    taskset -c "$CORE" pacat --raw --format=s16le --rate=44100 --channels=1 --latency-msec=100 "$WORK/loops.raw"
    sleep 0.3
    bench_stop_pids
    report "pacat" "$WORK/pacat.raw"
fi
