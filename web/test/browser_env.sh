# Shared by the browser test and the web-beside-desktop benchmark (sourced, not run,
# from the repository's root): installs missing Debian packages (install_missing), gives
# a scratch folder whose background processes end with the script, finds free local
# ports and starts headless Chromium.
source tools/install_missing.sh

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# Sets $work (a scratch folder) and $pids; both are cleaned up when the script exits.
work=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# start_chromium PORT [EXTRA_FLAG...]: headless Chromium with its DevTools on
# 127.0.0.1:PORT and a fresh profile in $work.
start_chromium() {
  local port=$1
  shift
  local sandbox=()
  [ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)  # Chromium's sandbox refuses to run as root
  chromium --headless=new "${sandbox[@]}" --use-angle=swiftshader --enable-unsafe-swiftshader \
    --window-size=1280,720 "$@" \
    --user-data-dir="$work/profile" --remote-debugging-port="$port" \
    --remote-debugging-address=127.0.0.1 about:blank >"$work/chromium.log" 2>&1 &
  pids+=($!)
}
