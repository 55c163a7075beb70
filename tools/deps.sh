#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
#   tools/deps.sh          everything: the program, the tests, benchmarks, JNI suite,
#                          the desktop validators, the Debian package tools and gettext
#                          (the word catalogues' checks and translated desktop entry)
#   tools/deps.sh --play   only what building the program itself needs
set -euo pipefail
packages=(cmake g++ make pkg-config
          libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev)
if [ "${1:-}" != --play ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev
             openjdk-17-jdk-headless
             desktop-file-utils appstream dpkg-dev file gettext)
fi
source "$(dirname "$0")/install_missing.sh"
install_missing "${packages[@]}"
