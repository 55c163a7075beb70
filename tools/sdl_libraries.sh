# Sourced by the cross-build scripts (tools/web.sh, tools/windows.sh): builds SDL2,
# FreeType, SDL2_image, SDL2_mixer and SDL2_ttf once as static libraries from Debian's own
# source packages. The caller sets, before calling build_libraries:
#   deps            the folder for the sources, the builds and the prefix
#   cmake_wrapper   the command words before `cmake` (an array; may be empty)
#   make_wrapper    the command words before `make` (an array; may be empty)
#   cmake_target    the extra words every library's cmake gets (an array: a toolchain file)
#   pc_description  a word for the pkg-config files' Description line
#   jobs            how many compile jobs

# The library versions the cross-builds are built and tested with (Debian 12's source
# packages).
declare -A pinned=([libsdl2]=2.26.5 [libsdl2-image]=2.6.3 [libsdl2-mixer]=2.6.2
                   [freetype]=2.12.1 [libsdl2-ttf]=2.20.1)
order=(libsdl2 freetype libsdl2-image libsdl2-mixer libsdl2-ttf)

libraries_stamp() {
  printf '%s/prefix/.built-' "$deps"
  local p
  for p in "${order[@]}"; do printf '%s-%s.' "$p" "${pinned[$p]}"; done
}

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
  local prefix=$deps/prefix src=$deps/src/$p-${pinned[$p]} bld=$deps/build/$p
  echo "building $p ${pinned[$p]}"
  rm -rf "$bld" && mkdir -p "$bld"
  (cd "$bld" &&
   "${cmake_wrapper[@]}" cmake "$src" "${cmake_target[@]}" -DCMAKE_BUILD_TYPE=Release \
     -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
     -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >build.log 2>&1 &&
   "${make_wrapper[@]}" make -j"$jobs" >>build.log 2>&1 &&
   cmake --install . >>build.log 2>&1) || { tail -30 "$bld/build.log"; return 1; }
}

build_libraries() {
  local stamp
  stamp=$(libraries_stamp)
  [ -f "$stamp" ] && return 0
  fetch_sources
  rm -rf "$deps/prefix"
  build_one libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
  build_one freetype -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  build_one libsdl2-image -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_SAMPLES=OFF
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
  local prefix=$deps/prefix name lib p requires
  for name in SDL2_image:libsdl2-image:sdl2 SDL2_mixer:libsdl2-mixer:sdl2 SDL2_ttf:libsdl2-ttf:"sdl2 freetype2"; do
    IFS=: read -r lib p requires <<<"$name"
    cat >"$prefix/lib/pkgconfig/$lib.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $lib
Description: $lib for $pc_description, static
Version: ${pinned[$p]}
Requires: $requires
Libs: -L\${libdir} -l$lib
Cflags: -I\${includedir}/SDL2
PC
  done
}
