#!/usr/bin/env bash
# The start with large player's pictures against the start with the default ones: six 24-megapixel
# progressive JPEG photos (6000 x 4000, made once with ImageMagick and kept in the build folder) as
# tarvo1.jpg to tarvo6.jpg. Each start is a fresh process, watched from outside by tarvos-startup-bench:
# the time from exec to the window mapped and painted, the time until the process has settled (the last
# picture decoded and laid out), and its peak memory, min / median / max.
#
# Given more than one GAME (e.g. a build before and after a change), each starts with the photos in turn.
#
# Usage: bench/pictures/run.sh [RUNS] [GAME...]   under X at 96 dpi,
#        e.g. inside `bash .ci/run bench/pictures/run.sh`
set -euo pipefail
[ "${1:-}" = --help ] && { echo "usage: bench/pictures/run.sh [RUNS] [GAME...]   (10 runs; GAME: each game program to compare, in turn, build/bin/tarvos; under X at 96 dpi)"; exit 0; }
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${TARVOS_BUILD_DIR:-$ROOT/build}"
. "$ROOT/bench/pictures/folder.sh"
RUNS="${1:-10}"
GAMES=("${@:2}")
[ ${#GAMES[@]} -gt 0 ] || GAMES=("$BUILD/bin/tarvos")
bench_needs "pictures bench" "${GAMES[@]}" "$BUILD/bin/tarvos-startup-bench"
PHOTOS="$BUILD/bench-pictures/photos"
make_photos "pictures bench" "$PHOTOS"

# The game takes its pictures from its own folder: a copy of the program in each.
WORK="$(mktemp -d /tmp/tarvos-pictures-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
program_folder "$WORK/default" "${GAMES[0]}" "$BUILD/bin"
commands=("default=$WORK/default/tarvos")
for i in "${!GAMES[@]}"; do
    name=photos
    [ ${#GAMES[@]} -eq 1 ] || name="photos$((i + 1))"
    program_folder "$WORK/$name" "${GAMES[$i]}" "$PHOTOS"
    commands+=("$name=$WORK/$name/tarvos")
done
ls -l "$WORK/photos"*/tarvo*.jpg | awk '{ s += $5 } END { printf "photos, %.1f MB of files\n", s / 1e6 }'

"$BUILD/bin/tarvos-startup-bench" -n "$RUNS" --settle --timeout 120 "${commands[@]}"
