#!/bin/sh
# Takes the AppStream screenshots (1280x720) with the headless program, from scripts:
#   packaging/screenshots/take.sh [PROGRAM]     default: build/default/main/pebblepark
# The metainfo names them under the project's web site, where they are published.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
PROGRAM=${1:-$HERE/../../build/default/main/pebblepark}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
shoot() {  # NAME SECONDS SCRIPT
    printf '%b' "$3" > "$WORK/$1.txt"
    (cd "$WORK" && "$PROGRAM" --headless --window 1280x720 --seed 3 --seconds "$2" \
        --script "$1.txt" >/dev/null)
    cp "$WORK/$1.png" "$HERE/$1.png"
}
shoot title 6 '5 screenshot title.png\n'
shoot games 12 '6 tap 836 150\n11 screenshot games.png\n'           # Play
shoot shapes 19 '6 tap 836 150\n12 tap 421 110\n18 screenshot shapes.png\n'  # icon 2
shoot parents 8 '6 tap 40 608\n7 screenshot parents.png\n'          # Share: the gate
echo "screenshots in $HERE"
