#!/usr/bin/env bash
# Builds the Windows program (see docs/windows.md). Installs what is missing
# (Debian's mingw-w64 cross compiler, nsis, zip), builds SDL2, SDL2_image, SDL2_mixer,
# FreeType and SDL2_ttf once from Debian's own source packages into build/windows-deps/,
# then the app with the `windows` preset, and writes into build/windows/:
#   Pebble Park/                        pebblepark.exe, its assets\ and the licences
#   pebblepark-VERSION-windows.zip      that folder, to unpack anywhere
#   pebblepark-VERSION-setup.exe        the installer (per user, no administrator)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${PP_JOBS:-$(nproc)}

source tools/install_missing.sh
source tools/sdl_libraries.sh

deps=$root/build/windows-deps
cmake_wrapper=()
make_wrapper=()
cmake_target=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake")
pc_description=Windows

build_program() {
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j"$jobs" --target pebblepark
}

# The folder a family gets: the program with its assets beside it, where it looks first.
lay_out() {
  local out=$root/build/windows folder=$root/build/windows/"Pebble Park"
  rm -rf "$out" && mkdir -p "$folder"
  x86_64-w64-mingw32-strip -o "$folder/pebblepark.exe" build/windows-build/main/pebblepark.exe
  (cd assets && find . -type f ! -name '*.py' -print0 | cpio -0pdm --quiet "$folder/assets")
  # Text files with Windows line ends, so Notepad shows them as they are meant.
  sed 's/$/\r/' LICENSE >"$folder/LICENSE.txt"
  sed 's/$/\r/' assets/NOTICE >"$folder/NOTICE.txt"
  rm -f "$folder/assets/NOTICE"
}

pack() {
  local version out=$root/build/windows
  version=$(sed -n 's/^project(PebblePark VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  (cd "$out" && zip -qr9X "pebblepark-$version-windows.zip" "Pebble Park")
  makensis -V2 -DVERSION="$version" -DSOURCE="$out/Pebble Park" \
    -DICON="$root/build/windows-build/packaging/windows/pebblepark.ico" \
    -DOUTFILE="$out/pebblepark-$version-setup.exe" packaging/windows/installer.nsi
  local f
  for f in "$out"/pebblepark-"$version"-*; do
    printf '%s: %s bytes\n' "${f#"$root"/}" "$(stat -c %s "$f")"
  done
}

started=$SECONDS
install_missing g++-mingw-w64-x86-64-posix cmake make pkg-config xz-utils nsis zip cpio python3
build_libraries
build_program
lay_out
pack
echo "tools/windows.sh: $((SECONDS - started)) s"
