#!/usr/bin/env bash
# Builds the app as WebAssembly and writes a static site to build/web/ (serve that folder
# over http; see "Web" in README.md). Installs what is missing (Debian's emscripten and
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

# The first scenes' files (every name the screens, the app and the engine spell out, the
# picker's icons, the sounds and the fonts) go into one package the page loads before the
# program starts; the rest (the games' pictures) is fetched in the background after the
# first frame, in the order of assets-rest.txt. The site has the plain picture set only:
# the 2x set would more than double the download for a sharper look on dense screens,
# and without its folder the engine draws the plain set at every size.
split_assets() {
  local stage=$1 out=$2 sharp_set=2x
  local first
  first=$( (grep -rhoE '"[^"/]+\.(png|mp3|ttf)"' screens app toolkit engine host bridge | tr -d '"'
            cd assets && find . -path "./$sharp_set" -prune -o -type f \( -name 'Level*.png' -o -name '*.mp3' -o -name '*.ttf' \) \
              -printf '%f\n') | sort -u)
  rm -rf "$stage" && mkdir -p "$stage" "$out/assets"
  : >"$out/assets-rest.txt"
  local rel base
  while IFS= read -r rel; do
    rel=${rel#./}
    base=$(basename "$rel")
    if grep -qxF "$base" <<<"$first" || [[ $rel == po/* ]]; then
      mkdir -p "$stage/$(dirname "$rel")" && cp "assets/$rel" "$stage/$rel"
      # The word catalogues are read at start-up, and the page reads its own words there.
      if [[ $rel == po/* ]]; then mkdir -p "$out/assets/po" && cp "assets/$rel" "$out/assets/$rel"; fi
    else
      mkdir -p "$out/assets/$(dirname "$rel")" && cp "assets/$rel" "$out/assets/$rel"
      printf '%s\n' "$rel" >>"$out/assets-rest.txt"
    fi
  done < <(cd assets && find . -path "./$sharp_set" -prune -o -type f ! -name '*.py' ! -name '*.pot' -print | LC_ALL=C sort)
  python3 /usr/share/emscripten/tools/file_packager.py "$out/assets-first.data" \
    --preload "$stage@/assets" --js-output="$out/assets-first.js" --no-node >"$stage.log" 2>&1 \
    || { cat "$stage.log"; return 1; }
}

build_site() {
  cmake --preset web >/dev/null
  cmake --build --preset web -j"$jobs" --target pebblepark
  local out=$root/build/web
  rm -rf "$out" && mkdir -p "$out"
  cp web/site/* "$out/"
  cp build/web-build/main/pebblepark.js build/web-build/main/pebblepark.wasm "$out/"
  # The page fetches the compressed copy and unpacks it itself, so any static server
  # (python3 -m http.server too) sends a small download; the plain one is the fallback.
  gzip -9 -n -k "$out/pebblepark.wasm"
  split_assets "$root/build/web-stage" "$out"
  local first=0 f
  for f in pebblepark.wasm.gz pebblepark.js assets-first.data assets-first.js index.html \
           pebblepark-page.js pebblepark.css config.js; do
    first=$((first + $(stat -c %s "$out/$f")))
  done
  echo "site: $out ($(du -sh "$out" | cut -f1)); a first visit downloads $first bytes before the first frame"
}

install_missing emscripten python3 cmake make pkg-config xz-utils
build_libraries
build_site
if [ "${1:-}" = "--serve" ]; then
  echo "serving http://127.0.0.1:8000/ (Ctrl-C stops)"
  exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build/web
fi
