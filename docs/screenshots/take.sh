#!/bin/sh
# Takes the phone and tablet pictures (README.md, docs/drawing.md) with the headless
# program, whole frames:
#   docs/screenshots/take.sh [PROGRAM]     default: build/default/main/pebblepark
# Needs pngquant and optipng (the asset pipeline's) to keep the files small.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
PROGRAM=${1:-$HERE/../../build/default/main/pebblepark}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
shoot() {  # NAME WINDOW SECONDS SCRIPT
    printf '%b' "$4" > "$WORK/$1.txt"
    (cd "$WORK" && "$PROGRAM" --headless --window "$2" --seed 3 --seconds "$3" \
        --script "$1.txt" >/dev/null)
    pngquant --force --speed 1 --strip --quality 80-100 --output "$HERE/$1.png" 256 \
        -- "$WORK/$1.png"
    optipng -quiet -o2 -strip all "$HERE/$1.png"
}
# A 20:9 phone: the title screen.
shoot phone 2400x1080 6 '5 screenshot phone.png\n'
# A 4:3 tablet: Play, then the train game's icon (its design x 633 seen through the
# picker's 0.8 squeeze), then the game.
shoot tablet 2048x1536 20 '6 tap 836 150\n12 tap 608.8 438\n19 screenshot tablet.png\n'
echo "screenshots in $HERE"
