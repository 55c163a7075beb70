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
source web/test/browser_env.sh
install_missing chromium

site_port=$(free_port)
chrome_port=$(free_port)

# The site as built, with the test's scripts beside the page.
cp -r build/web "$work/site"
cp web/test/*.txt "$work/site/"
# A copy with one of the background pictures missing, for the failed-fetch run.
mkdir "$work/site/broken"
cp -r build/web/. "$work/site/broken/"
rm "$work/site/broken/assets/$(grep -m1 '\.png$' build/web/assets-rest.txt)"
python3 -m http.server "$site_port" --bind 127.0.0.1 --directory "$work/site" >"$work/http.log" 2>&1 &
pids+=($!)
start_chromium "$chrome_port"

mkdir -p build/web-test
cd build/web-test
python3 "$root/web/test/browser_test.py" "$chrome_port" "http://127.0.0.1:$site_port/" "$root/build/web"
