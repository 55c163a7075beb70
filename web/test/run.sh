#!/usr/bin/env bash
# The browser test: builds the site (tools/web.sh), serves it on 127.0.0.1, opens it in
# Debian's headless Chromium and checks the console trace (web/test/browser_test.py):
# the title screen at 3.000 s, a screenshot of it that is not black, ?autoplay completing
# views of two games, no console error, sound only from the first touch on, a picture
# that cannot be fetched as a warning and a note in the page. Prints the measured load
# and frame times.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
tools/web.sh
install() {
  dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed" && return 0
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends chromium
}
install

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
work=$(mktemp -d)
site_port=$(free_port)
chrome_port=$(free_port)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The site as built, with the test's scripts beside the page.
cp -r build/web "$work/site"
cp web/test/*.txt "$work/site/"
# A copy with one of the background pictures missing, for the failed-fetch run.
mkdir "$work/site/broken"
cp -r build/web/. "$work/site/broken/"
rm "$work/site/broken/assets/$(head -1 build/web/assets-rest.txt)"
python3 -m http.server "$site_port" --bind 127.0.0.1 --directory "$work/site" >"$work/http.log" 2>&1 &
pids+=($!)
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)  # Chromium's sandbox refuses to run as root
chromium --headless=new "${sandbox[@]}" --use-angle=swiftshader --enable-unsafe-swiftshader \
  --window-size=1280,720 \
  --user-data-dir="$work/profile" --remote-debugging-port="$chrome_port" \
  --remote-debugging-address=127.0.0.1 about:blank >"$work/chromium.log" 2>&1 &
pids+=($!)

mkdir -p build/web-test
cd build/web-test
python3 "$root/web/test/browser_test.py" "$chrome_port" "http://127.0.0.1:$site_port/"
