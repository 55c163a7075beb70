#!/usr/bin/env bash
# Builds the app as WebAssembly and writes a static site to build/web/ (serve that folder
# over http; see docs/web.md). Installs what is missing (Debian's emscripten and
# python3), builds SDL2, SDL2_image, SDL2_mixer, FreeType and SDL2_ttf once from Debian's
# own source packages into build/web-deps/, then the app with the `web` preset.
#   tools/web.sh          build the site
#   tools/web.sh --serve  build it and serve it on http://127.0.0.1:8000/
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${PP_JOBS:-$(nproc)}

source tools/install_missing.sh
source tools/sdl_libraries.sh

deps=$root/build/web-deps
cmake_wrapper=(emcmake)
make_wrapper=(emmake)
cmake_target=()
pc_description=WebAssembly

# What the first scenes show (the loading screen's and the title's pictures, the title's
# sound and music toggles too) goes into one package the page loads before the program
# starts; the rest is fetched after the first frame in the order of assets-rest.txt: the
# fonts (the title draws no text), the sounds
# (the music first; the audio starts once they are in), then the other screens' pictures
# (the picker, the parents' screens), then the games'. The 2x picture set is on the site
# too (assets/2x/, listed in assets-2x.txt): where the engine draws sharp pictures (1.5
# or more canvas pixels per design point) the page fetches those in place of the plain
# ones after the first frame; the first scenes' package stays plain.
# A catalogue as the app reads it: its translated messages only, with no comments, source
# places or old messages (the first package is a third smaller).
catalogue_for_players() {
  case $1 in
    *.po) msgattrib --no-obsolete --no-fuzzy --no-location --no-wrap "$1" | grep -v '^#' ;;
    *) cat "$1" ;;
  esac
}

split_assets() {
  local stage=$1 out=$2 sharp_set=2x
  local names='"[^"/]+\.(png|mp3|ttf)"'
  local first screens
  first=$(grep -rhoE "$names" screens/loading_screen screens/main_screen screens/toggles.cpp \
          | tr -d '"' | sort -u)
  screens=$( (grep -rhoE "$names" screens app toolkit engine host bridge | tr -d '"'
              cd assets && find . -maxdepth 1 -type f -name 'Level*.png' -printf '%f\n') | sort -u)
  rm -rf "$stage" && mkdir -p "$stage" "$out/assets"
  local rel base tier
  while IFS= read -r rel; do
    rel=${rel#./}
    base=$(basename "$rel")
    if [[ $rel == po/* ]]; then
      # The word catalogues are read at start-up, and the page reads its own words there:
      # in the first package and beside the page, without what only translators read.
      mkdir -p "$stage/po" "$out/assets/po"
      catalogue_for_players "assets/$rel" >"$stage/$rel"
      cp "$stage/$rel" "$out/assets/$rel"
      continue
    fi
    if grep -qxF "$base" <<<"$first"; then
      mkdir -p "$stage/$(dirname "$rel")" && cp "assets/$rel" "$stage/$rel"
      continue
    fi
    mkdir -p "$out/assets/$(dirname "$rel")" && cp "assets/$rel" "$out/assets/$rel"
    case $base in
      *.ttf) tier=0 ;;
      music.mp3) tier=1 ;;
      *.mp3) tier=2 ;;
      *) if grep -qxF "$base" <<<"$screens"; then tier=3; else tier=4; fi ;;
    esac
    printf '%s\t%s\n' "$tier" "$rel"
  done < <(cd assets && find . -path "./$sharp_set" -prune -o -type f ! -name '*.py' ! -name '*.pot' -print | LC_ALL=C sort) \
    | LC_ALL=C sort -s -t "$(printf '\t')" -k1,1 | cut -f2 >"$out/assets-rest.txt"
  python3 /usr/share/emscripten/tools/file_packager.py "$out/assets-first.data" \
    --preload "$stage@/assets" --js-output="$out/assets-first.js" --no-node >"$stage.log" 2>&1 \
    || { cat "$stage.log"; return 1; }
  cp -r "assets/$sharp_set" "$out/assets/"
  (cd "assets/$sharp_set" && find . -type f -name '*.png' | sed 's|^\./||' | LC_ALL=C sort) \
    >"$out/assets-2x.txt"
}

build_site() {
  cmake --preset web >/dev/null
  cmake --build --preset web -j"$jobs" --target pebblepark
  local out=$root/build/web
  rm -rf "$out" && mkdir -p "$out"
  cp -r web/site/. "$out/"
  cp build/web-build/main/pebblepark.js build/web-build/main/pebblepark.wasm "$out/"
  split_assets "$root/build/web-stage" "$out"
  # The page fetches the compressed copies and unpacks them itself, so any static server
  # (python3 -m http.server too) sends a small download; the plain ones are the fallback.
  # zopfli writes gzip files some 4% smaller than gzip -9.
  local f
  for f in pebblepark.wasm pebblepark.js assets-first.js assets-first.data pebblepark-page.js \
           pebblepark-offline.js pebblepark-progress.js; do
    zopfli --i5 -c "$out/$f" >"$out/$f.gz"
  done
  local first=0
  for f in pebblepark.wasm.gz pebblepark.js.gz assets-first.data.gz assets-first.js.gz index.html \
           pebblepark-page.js.gz pebblepark-offline.js.gz pebblepark-progress.js.gz \
           pebblepark.css config.js; do
    first=$((first + $(stat -c %s "$out/$f")))
  done
  # Last, once every file is in place: the build's id and the offline copy's file list.
  python3 web/stamp_site.py "$out"
  echo "site: $out ($(du -sh "$out" | cut -f1)); a first visit downloads $first bytes before the first frame"
}

install_missing emscripten python3 cmake make pkg-config xz-utils zopfli gettext
build_libraries
build_site
if [ "${1:-}" = "--serve" ]; then
  echo "serving http://127.0.0.1:8000/ (Ctrl-C stops)"
  exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build/web
fi
