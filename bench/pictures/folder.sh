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
