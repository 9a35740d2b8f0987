# Sourced by the picture benchmarks. The game takes its pictures from its own folder:
#   program_folder FOLDER GAME PICTURES
# makes FOLDER with a copy of GAME as `tarvos` and the player's pictures beside it: tarvo1.jpg to tarvo6.jpg
# of the folder PICTURES, or six copies of the file PICTURES.
program_folder() {
    local folder="$1" game="$2" pictures="$3" n
    mkdir -p "$folder"
    cp "$game" "$folder/tarvos"
    for n in 1 2 3 4 5 6; do
        if [ -d "$pictures" ]; then
            cp "$pictures/tarvo$n.jpg" "$folder/"
        else
            cp "$pictures" "$folder/tarvo$n.jpg"
        fi
    done
}

# What every picture benchmark needs before it starts:
#   bench_needs NAME TOOL...
# takes the X display from DISPLAY, else from .ci/run's Xvfb, and ends with status 2 and a word on stderr
# (NAME: why) when there is none or a TOOL is not built.
bench_needs() {
    local name="$1" tool
    shift
    export DISPLAY="${DISPLAY:-${TARVOS_TEST_XVFB_DISPLAY:-}}"
    [ -n "$DISPLAY" ] || { echo "$name: no X display (DISPLAY)" >&2; exit 2; }
    for tool in "$@"; do
        [ -x "$tool" ] || { echo "$name: $tool is not built" >&2; exit 2; }
    done
}

# The six photos of the picture benchmarks, made once with ImageMagick and kept:
#   make_photos NAME FOLDER
# writes tarvo1.jpg to tarvo6.jpg into FOLDER where they are missing: photo-like pictures (a fractal
# landscape with grain), 6000 x 4000, at 92 % quality, progressive (ImageMagick keeps full colour
# resolution, 4:4:4, at this quality: the largest decode of such a photo). Ends with status 2 and a word on
# stderr (NAME: why) without ImageMagick.
make_photos() {
    local name="$1" folder="$2" n
    command -v convert >/dev/null || { echo "$name: ImageMagick's convert is missing" >&2; exit 2; }
    mkdir -p "$folder"
    for n in 1 2 3 4 5 6; do
        if [ ! -s "$folder/tarvo$n.jpg" ]; then
            convert -seed "$n" -size 1500x1000 plasma:fractal -resize '6000x4000!' -attenuate 0.3 \
                +noise Gaussian -interlace JPEG -quality 92 "jpeg:$folder/tarvo$n.jpg.part"
            mv "$folder/tarvo$n.jpg.part" "$folder/tarvo$n.jpg"
        fi
    done
}
