#!/bin/sh
# Regenerates every file in assets/ (pictures, sounds, font, NOTICE,
# MANIFEST.txt) and the 2x picture set in assets/2x/ (with its MANIFEST.txt) and writes a contact sheet of all pictures to
# build/assets-work/contact_sheet.png and mock-ups of every screen to
# build/assets-work/mockups/ (neither is committed). Run from anywhere:
#   tools/assets/build.sh
# Set PP_ASSETS_NO_INSTALL=1 to skip the package installation step.
set -eu

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
ASSETS="$ROOT/assets"
WORK="$ROOT/build/assets-work"
PY=/usr/bin/python3   # Debian's Python, which has python3-cairo

DEBS="librsvg2-bin python3-cairo python3-numpy pngquant optipng sox lame
festival festvox-us-slt-hts festlex-cmu fonts-leckerli-one fonts-comfortaa fonts-dejavu-core"

if [ "${PP_ASSETS_NO_INSTALL:-0}" != 1 ]; then
    missing=""
    for p in $DEBS; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" ||
            missing="$missing $p"
    done
    command -v npm >/dev/null 2>&1 || missing="$missing nodejs npm"
    if [ -n "$missing" ]; then
        echo "installing:$missing"
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
            --no-install-recommends $missing
    fi
fi

# The emoji set, at the version pinned in package-lock.json.
(cd "$HERE" && npm ci --no-audit --no-fund --loglevel=error)

rm -rf "$WORK"
mkdir -p "$WORK/sound" "$ASSETS/2x"
find "$ASSETS" -maxdepth 1 -type f \( -name '*.png' -o -name '*.mp3' \
    -o -name '*.ttf' \) -delete
find "$ASSETS/2x" -maxdepth 1 -type f -name '*.png' -delete

export PYTHONHASHSEED=0 PYTHONDONTWRITEBYTECODE=1
"$PY" "$HERE/build_pictures.py" "$ASSETS" "$WORK" "$HERE/README.md"
"$PY" "$HERE/patterns.py" "$ASSETS" "$WORK"
"$PY" "$HERE/question.py" "$ASSETS" "$WORK"
"$PY" "$HERE/sounds.py" "$ASSETS" "$WORK/sound"
cp /usr/share/fonts/truetype/leckerli-one/LeckerliOne-Regular.ttf \
    "$ASSETS/Marker Felt.ttf"
cp /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf "$ASSETS/"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$ASSETS/DejaVuSans.ttf"
"$PY" "$HERE/notice.py" "$ASSETS" "$WORK"
"$PY" "$HERE/icons.py" "$ASSETS" "$ROOT/packaging/icons" "$ROOT/web/site/icons"
"$PY" "$HERE/mockups.py" "$ASSETS" "$WORK/mockups"

echo "assets: $(wc -l < "$ASSETS/MANIFEST.txt") files, $(du -sh --exclude=2x "$ASSETS" | cut -f1);" \
    "2x set: $(wc -l < "$ASSETS/2x/MANIFEST.txt") pictures, $(du -sh "$ASSETS/2x" | cut -f1)"
echo "contact sheet: $WORK/contact_sheet.png"
echo "screen mock-ups: $WORK/mockups/"
