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

# The library versions the site is built and tested with (Debian 12's source packages).
declare -A pinned=([libsdl2]=2.26.5 [libsdl2-image]=2.6.3 [libsdl2-mixer]=2.6.2
                   [freetype]=2.12.1 [libsdl2-ttf]=2.20.1)
order=(libsdl2 freetype libsdl2-image libsdl2-mixer libsdl2-ttf)

source tools/install_missing.sh

deps=$root/build/web-deps
prefix=$deps/prefix
stamp=$prefix/.built-$(for p in "${order[@]}"; do printf '%s-%s.' "$p" "${pinned[$p]}"; done)

# apt-get source needs deb-src entries: a private list with the same URIs and suites as
# the machine's own deb entries, so the machine's apt set-up is never changed.
fetch_sources() {
  local apt=$deps/apt
  mkdir -p "$apt/lists/partial" "$deps/src"
  : >"$apt/sources.list"
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$apt/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*deb([ \n]|$)/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >"$apt/$(basename "$f")"
  done
  local opts=(-o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts="$apt"
              -o Dir::State::Lists="$apt/lists" -o APT::Sandbox::User=root)
  [ "$(id -u)" -eq 0 ] || opts=("${opts[@]:0:6}")
  apt-get "${opts[@]}" update -qq
  local p wanted=()
  for p in "${order[@]}"; do
    ls -d "$deps/src/$p-${pinned[$p]}" >/dev/null 2>&1 || wanted+=("$p=$(apt-cache "${opts[@]}" showsrc "$p" | awk -v v="${pinned[$p]}" '/^Version:/ && index($2, v) == 1 {print $2; exit}')")
  done
  ((${#wanted[@]})) || return 0
  (cd "$deps/src" && apt-get "${opts[@]}" source --download-only "${wanted[@]}")
  for p in "${order[@]}"; do
    [ -d "$deps/src/$p-${pinned[$p]}" ] && continue
    local orig
    orig=$(ls "$deps/src/${p}_${pinned[$p]}"*.orig.tar.* | grep -v '\.asc$' | head -1)
    mkdir -p "$deps/src/$p-${pinned[$p]}"
    tar -xf "$orig" -C "$deps/src/$p-${pinned[$p]}" --strip-components=1
  done
}

build_one() {
  local p=$1; shift
  local src=$deps/src/$p-${pinned[$p]} bld=$deps/build/$p
  echo "building $p ${pinned[$p]}"
  rm -rf "$bld" && mkdir -p "$bld"
  (cd "$bld" &&
   emcmake cmake "$src" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
     -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >build.log 2>&1 &&
   emmake make -j"$jobs" >>build.log 2>&1 &&
   cmake --install . >>build.log 2>&1) || { tail -30 "$bld/build.log"; return 1; }
}

build_libraries() {
  [ -f "$stamp" ] && return 0
  fetch_sources
  rm -rf "$prefix"
  build_one libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  build_one freetype -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  build_one libsdl2-image -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_SAMPLES=OFF
  build_one libsdl2-mixer -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_SAMPLES=OFF
  build_one libsdl2-ttf -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF
  write_pkg_config
  touch "$stamp"
}

# The SDL2 add-on libraries install CMake files only; the build finds them by pkg-config.
write_pkg_config() {
  local name lib requires
  for name in SDL2_image:libsdl2-image:sdl2 SDL2_mixer:libsdl2-mixer:sdl2 SDL2_ttf:libsdl2-ttf:"sdl2 freetype2"; do
    IFS=: read -r lib p requires <<<"$name"
    cat >"$prefix/lib/pkgconfig/$lib.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $lib
Description: $lib for WebAssembly, static
Version: ${pinned[$p]}
Requires: $requires
Libs: -L\${libdir} -l$lib
Cflags: -I\${includedir}/SDL2
PC
  done
}

# What the first scenes show (the loading screen's and the title's pictures, the title's
# sound and music toggles too) goes into one package the page loads before the program
# starts; the rest is fetched after the first frame in the order of assets-rest.txt: the
# fonts (the title draws no text), the sounds
# (the music first; the audio starts once they are in), then the other screens' pictures
# (the picker, the parents' screens), then the games'. The 2x picture set is on the site
# too (assets/2x/, listed in assets-2x.txt): where the engine draws sharp pictures (1.5
# or more canvas pixels per design point) the page fetches those in place of the plain
# ones after the first frame; the first scenes' package stays plain.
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
  done < <(cd assets && find . -path "./$sharp_set" -prune -o -type f ! -name '*.py' -print | LC_ALL=C sort) \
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
  for f in pebblepark.wasm pebblepark.js assets-first.js pebblepark-page.js \
           pebblepark-offline.js pebblepark-progress.js; do
    zopfli --i5 -c "$out/$f" >"$out/$f.gz"
  done
  local first=0
  for f in pebblepark.wasm.gz pebblepark.js.gz assets-first.data assets-first.js.gz index.html \
           pebblepark-page.js.gz pebblepark-offline.js.gz pebblepark-progress.js.gz \
           pebblepark.css config.js; do
    first=$((first + $(stat -c %s "$out/$f")))
  done
  # Last, once every file is in place: the build's id and the offline copy's file list.
  python3 web/stamp_site.py "$out"
  echo "site: $out ($(du -sh "$out" | cut -f1)); a first visit downloads $first bytes before the first frame"
}

install_missing emscripten python3 cmake make pkg-config xz-utils zopfli
build_libraries
build_site
if [ "${1:-}" = "--serve" ]; then
  echo "serving http://127.0.0.1:8000/ (Ctrl-C stops)"
  exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build/web
fi
