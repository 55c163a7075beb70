#!/usr/bin/env bash
# The Windows program under Wine, with no display: builds it (tools/windows.sh), then in a
# fresh Wine prefix whose user is "Zoë" (a profile path with a letter outside ASCII)
# checks --version and --help, a self-playing run of several minutes whose trace is the
# Linux program's line for line, a title screenshot with the Linux one's pixels, a damaged
# settings file in %APPDATA%\Pebble Park kept aside, a snapshot copied into the Pictures
# folder, the zip unpacked into a folder with a non-ASCII name, and the installer: a
# silent install (/S) whose installed program runs, then a silent uninstall; last, the
# window itself on an Xvfb display, for one screenshot.
# Everything it writes is under build/windows-test/.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
source tools/install_missing.sh

tools/windows.sh
install_missing wine64 python3
linux=$root/build/default/main/pebblepark
if [ ! -x "$linux" ]; then
  tools/deps.sh --play
  cmake --preset default >/dev/null
  cmake --build --preset default -j"${PP_JOBS:-$(nproc)}" --target pebblepark
fi

version=$(sed -n 's/^project(PebblePark VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
app_dir=$root/build/windows/"Pebble Park"
app=$app_dir/pebblepark.exe
out=$root/build/windows-test
wineserver=/usr/lib/wine/wineserver
rm -rf "$out" && mkdir -p "$out/home" "$out/linux-pictures"
export WINEPREFIX=$out/prefix WINEDEBUG=-all USER='Zoë' HOME=$out/home
# No Mono, Gecko or desktop menu entries are wanted in a test prefix.
export WINEDLLOVERRIDES="mscoree=d;mshtml=d;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
wine() { /usr/lib/wine/wine64 "$@"; }
profile=$WINEPREFIX/drive_c/users/$USER
win_profile="C:\\users\\$USER"

failures=0
pass() { echo "ok: $1"; }
fail() { echo "FAILED: $1"; failures=$((failures + 1)); }
check() {
  local name=$1; shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}
# The exit status of a command, without set -e stopping the script.
status_of() { local s=0; "$@" || s=$?; echo "$s"; }

# A prefix of its own: the profile's folders are real folders (not links into $HOME).
prefix_started=$SECONDS
wine wineboot --init >/dev/null 2>&1
"$wineserver" -w
for link in "$profile"/*; do
  if [ -L "$link" ]; then rm "$link" && mkdir "$link"; fi
done
echo "Wine prefix for $USER made in $((SECONDS - prefix_started)) s"

# --- the program file -----------------------------------------------------------------
# A windowed program (no console window opens behind it) with an icon (resource types 3
# and 14) and its version details (type 16).
x86_64-w64-mingw32-objdump -p "$app" >"$out/objdump.txt"
check "pebblepark.exe is a GUI-subsystem program" grep -q '^Subsystem.*(Windows GUI)' "$out/objdump.txt"
check "it carries an icon and a version resource" \
  bash -c '[ "$(sed -n "s/^[0-9a-f]*   Entry: ID: 0x0000\(..\),.*/\1/p" "$1" | tr "\n" " ")" = "03 0e 10 " ]' \
  _ "$out/objdump.txt"
check "the version resource names the program and its version" \
  python3 -c 'import sys; d = open(sys.argv[1], "rb").read()
sys.exit(not all(t.encode("utf-16-le") in d for t in ("Pebble Park Playtime", sys.argv[2])))' \
  "$app" "$version"

# --- the command line -----------------------------------------------------------------
check "--version prints pebblepark $version" [ "$(wine "$app" --version)" = "pebblepark $version" ]
"$linux" --help >"$out/help.linux"
wine "$app" --help >"$out/help.windows"
check "--help is the Linux program's, byte for byte" cmp -s "$out/help.linux" "$out/help.windows"
check "a bad flag is exit status 2" [ "$(status_of wine "$app" --no-such-flag 2>/dev/null)" = 2 ]
check "a missing asset folder is exit status 1" \
  [ "$(status_of wine "$app" --headless --assets 'C:\nowhere' 2>/dev/null)" = 1 ]

# Typed at a Command Prompt (cmd in a pseudo-terminal, so Wine gives it a console), the
# windowed program prints into that console. Wine draws the console with cursor moves in
# place of spaces, so the text is compared without escapes and blanks.
console_text() {
  (cd "$app_dir" && timeout 60 script -qec "/usr/lib/wine/wine64 cmd /c \"pebblepark.exe $1\"" /dev/null) |
    python3 -c 'import re, sys; sys.stdout.write(re.sub(r"\x1b\[[0-9;?]*[A-Za-z]|\s", "", sys.stdin.read()))'
}
check "started from a console, --version prints there" \
  [ "$(console_text --version)" = "pebblepark$version" ]
check "started from a console, a --trace run prints its lines there" \
  bash -c '[[ $1 == *"3.000sceneMainScreen"*"4.000exit0" ]]' _ "$(console_text '--headless --trace --seconds 4')"

# --- a long self-playing run, the trace line for line ----------------------------------
# The self-player reaches the dress-up game after the other games; once it is dressed the
# camera (at 160,713) is tapped, which copies a snapshot to the Pictures folder.
run_flags=(--headless --trace --autoplay --seed 7)
"$linux" "${run_flags[@]}" --seconds 700 >"$out/find-dressup.trace"
done_at=$(awk '$2 == "scene" && $3 == "Dressup" {seen = 1} seen && $3 == "ViewDone.mp3" {print $1; exit}' \
          "$out/find-dressup.trace")
if [ -z "$done_at" ]; then
  fail "the self-player dresses the figure within 700 s (see $out/find-dressup.trace)"
  done_at=540
fi
tap_at=$(awk -v t="$done_at" 'BEGIN {printf "%.3f", t + 2.5}')
seconds=$(awk -v t="$tap_at" 'BEGIN {printf "%.0f", t + 3}')
printf '%s tap 160 713\n' "$tap_at" >"$out/camera.txt"
run_flags+=(--seconds "$seconds" --script "$out/camera.txt")
# A headless run keeps its pictures with its data folder unless told a folder: here the
# profile's Pictures folder, a path with a letter outside ASCII.
"$linux" "${run_flags[@]}" --pictures-dir "$out/linux-pictures" >"$out/autoplay.linux" 2>/dev/null
started=$SECONDS
wine "$app" "${run_flags[@]}" --pictures-dir "$win_profile\\Pictures" >"$out/autoplay.windows" \
  2>"$out/autoplay.windows.stderr" ||
  fail "the self-playing run exits 0 (stderr: $out/autoplay.windows.stderr)"
echo "the ${seconds} s run took $((SECONDS - started)) s under Wine, $(wc -l <"$out/autoplay.linux") trace lines"
check "a ${seconds} s self-playing trace matches the Linux one line for line" \
  diff "$out/autoplay.linux" "$out/autoplay.windows"
check "the trace reaches the end of the run" grep -q "^$seconds.000 exit 0$" "$out/autoplay.windows"
check "the camera saved a snapshot" grep -q ' host saveToGallary saveImage.png$' "$out/autoplay.windows"
shots=("$profile/Pictures/Pebble Park"/saveImage-*.png)
check "the snapshot is a PNG in $win_profile\\Pictures\\Pebble Park" \
  bash -c '[ -f "$1" ] && head -c 8 "$1" | cmp -s - <(printf "\x89PNG\r\n\x1a\n")' _ "${shots[0]}"
check "the host names the copy with its UTF-8 path" \
  grep -qF "saved to the gallery: $win_profile\\Pictures\\Pebble Park\\saveImage-" \
  "$out/autoplay.windows.stderr"

# --- a screenshot, pixel for pixel ------------------------------------------------------
printf '6.5 screenshot title.png\n' >"$out/shot.txt"
mkdir -p "$out/shot.linux" "$out/shot.windows"
(cd "$out/shot.linux" && "$linux" --headless --seed 3 --seconds 7 --script ../shot.txt)
(cd "$out/shot.windows" && wine "$app" --headless --seed 3 --seconds 7 --script ../shot.txt) ||
  fail "the screenshot run exits 0"
if cmp -s "$out/shot.linux/title.png" "$out/shot.windows/title.png"; then
  echo "the title screenshots are byte-identical"
fi
check "the title screenshot has the Linux one's pixels, every one" \
  python3 tests/windows/same_pixels.py "$out/shot.linux/title.png" "$out/shot.windows/title.png"

# --- the user's settings: a damaged file is kept aside ---------------------------------
settings_dir=$profile/AppData/Roaming/"Pebble Park"
mkdir -p "$settings_dir"
printf 'not the settings\n' >"$settings_dir/settings.txt"
window_env=(env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy)
"${window_env[@]}" /usr/lib/wine/wine64 "$app" --seconds 2 >/dev/null 2>"$out/damaged.stderr" ||
  fail "the windowed run with damaged settings exits 0 (stderr: $out/damaged.stderr)"
check "the damaged settings are kept as settings.txt.damaged-1, unchanged" \
  bash -c '[ "$(cat "$1/settings.txt.damaged-1")" = "not the settings" ]' _ "$settings_dir"
check "the warning names the kept copy" \
  grep -qF "kept it as $win_profile\\AppData\\Roaming\\Pebble Park\\settings.txt.damaged-1" "$out/damaged.stderr"

# --- one copy at a time: the settings folder's lock -----------------------------------
# A temporary file a killed copy left beside the settings goes once a copy owns the folder,
# which shows the first copy holds the lock; a second window is then refused, a headless
# run beside it saves nothing, and once the first has ended a window opens again.
win_settings_dir="$win_profile\\AppData\\Roaming\\Pebble Park"
printf 'half a save\n' >"$settings_dir/settings.txt.tmp-abcd1234"
"${window_env[@]}" /usr/lib/wine/wine64 "$app" --seconds 8 >/dev/null 2>"$out/first.stderr" &
first=$!
for _ in $(seq 600); do [ -e "$settings_dir/settings.txt.tmp-abcd1234" ] || break; sleep 0.05; done
check "the first copy owns the folder: the left-behind temporary file is gone" \
  [ ! -e "$settings_dir/settings.txt.tmp-abcd1234" ]
before=$(cat "$settings_dir/settings.txt")
check "a second window while the first is open is exit status 1" \
  [ "$(status_of "${window_env[@]}" /usr/lib/wine/wine64 "$app" --seconds 1 2>"$out/second.stderr")" = 1 ]
check "it says the app is already open" grep -q "already open" "$out/second.stderr"
printf '0.5 tap 512 384\n' >"$out/tap.txt"
check "a headless run beside it plays on" \
  [ "$(status_of wine "$app" --headless --seconds 1 --data-dir "$win_settings_dir" --script "$out/tap.txt" 2>"$out/beside.stderr")" = 0 ]
check "and saves nothing, saying so" \
  bash -c 'grep -q "saves none" "$1" && [ "$(cat "$2")" = "$3" ]' _ "$out/beside.stderr" "$settings_dir/settings.txt" "$before"
wait "$first" || fail "the first window exits 0 (stderr: $out/first.stderr)"
check "once the first copy has ended a window opens again" \
  [ "$(status_of "${window_env[@]}" /usr/lib/wine/wine64 "$app" --seconds 1 2>/dev/null)" = 0 ]

# --- files written whole: what is no file is left alone --------------------------------
mkdir -p "$out/refused/afolder"
printf '1 screenshot NUL\n1 screenshot afolder\n' >"$out/refused.txt"
(cd "$out/refused" && wine "$app" --headless --seconds 1.5 --script ../refused.txt 2>../refused.stderr) ||
  fail "the run with refused screenshots exits 0"
check "a screenshot onto the NUL device is refused by name" grep -q "not writing NUL" "$out/refused.stderr"
check "a screenshot onto a folder is refused and the folder stays" \
  bash -c 'grep -q "not writing afolder" "$1" && [ -d "$2" ] && [ -z "$(ls -A "$2")" ]' \
  _ "$out/refused.stderr" "$out/refused/afolder"
check "no temporary file is left beside them" \
  bash -c '[ -z "$(ls -A "$1" | grep -v "^afolder$")" ]' _ "$out/refused"

# --- a data folder with a non-ASCII name given on the command line ---------------------
data_dir='C:\Données de Zoë'
mkdir -p "$WINEPREFIX/drive_c/Données-Zoë"
printf '5 screenshot C:\\Données-Zoë\\title.png\n' >"$out/shot-data.txt"
wine "$app" --headless --seconds 6 --data-dir "$data_dir" --script "$out/shot-data.txt" >/dev/null ||
  fail "the run with a non-ASCII data folder exits 0"
check "--data-dir takes a non-ASCII folder (its settings are written there)" \
  [ -f "$WINEPREFIX/drive_c/Données de Zoë/settings.txt" ]
check "a script's screenshot takes a non-ASCII file name" [ -f "$WINEPREFIX/drive_c/Données-Zoë/title.png" ]

# --- the zip, unpacked anywhere, finds its assets -------------------------------------
unpacked=$WINEPREFIX/drive_c/"Jeux d'été"
python3 -m zipfile -e build/windows/pebblepark-"$version"-windows.zip "$unpacked"
"$linux" --headless --trace --seed 3 --seconds 8 >"$out/short.linux"
wine "$unpacked/Pebble Park/pebblepark.exe" --headless --trace --seed 3 --seconds 8 >"$out/zip.windows" ||
  fail "the unpacked zip's program exits 0"
check "the unpacked zip's program runs with its own assets" diff "$out/short.linux" "$out/zip.windows"

# --- the installer -----------------------------------------------------------------------
setup=$root/build/windows/pebblepark-$version-setup.exe
check "the installer runs silently" [ "$(status_of wine "$setup" /S)" = 0 ]
"$wineserver" -w
installed=$profile/AppData/Local/Programs/"Pebble Park"
menu=$profile/AppData/Roaming/Microsoft/Windows/"Start Menu"/Programs
check "it installed the program, its assets and the uninstaller for this user" \
  bash -c '[ -f "$1/pebblepark.exe" ] && [ -f "$1/assets/music.mp3" ] && [ -f "$1/uninstall.exe" ]' _ "$installed"
check "it made the Start-menu entries" \
  bash -c '[ -f "$1/Pebble Park Playtime.lnk" ] && [ -f "$1/Pebble Park Playtime (kiosk).lnk" ]' _ "$menu"
check "it is listed for uninstalling" \
  bash -c 'wine() { /usr/lib/wine/wine64 "$@"; }; wine reg query "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PebbleParkPlaytime" /v UninstallString | grep -q uninstall.exe'
wine "$installed/pebblepark.exe" --headless --trace --seed 3 --seconds 8 >"$out/installed.windows" ||
  fail "the installed program exits 0"
check "the installed program runs and finds its assets" diff "$out/short.linux" "$out/installed.windows"
win_installed="$win_profile\\AppData\\Local\\Programs\\Pebble Park"
wine "$installed/uninstall.exe" /S "_?=$win_installed" || fail "the uninstaller exits 0"
"$wineserver" -w
check "the uninstaller removes the program and the Start-menu entries" \
  bash -c '[ ! -e "$1/pebblepark.exe" ] && [ ! -e "$1/assets" ] && [ ! -e "$2/Pebble Park Playtime.lnk" ]' _ "$installed" "$menu"
check "the uninstaller leaves the family's settings and pictures" \
  bash -c '[ -f "$1/settings.txt" ] && [ -d "$2" ]' _ "$settings_dir" "$profile/Pictures/Pebble Park"

# --- a real window on an Xvfb display --------------------------------------------------
# The program draws the title in its window; 6.5 s into its run the script has it save
# its own copy of the frame, and as soon as that file is there xwd grabs the X screen
# itself (Wine's start-up takes from under one to several seconds on a busy machine, so
# a fixed wait would catch the loading screen or the buttons sliding in).
install_missing xvfb xauth x11-apps
mkdir -p "$out/window"
(cd "$out/window" &&
 xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
   env SDL_AUDIODRIVER=dummy /usr/lib/wine/wine64 "$1" --seconds 8 --trace --script ../shot.txt \
     >window.trace 2>window.stderr &
   program=$!
   for _ in $(seq 400); do [ -f title.png ] && break; sleep 0.05; done
   xwd -root -silent >screen.xwd
   wait "$program"' _ "$app") ||
  fail "the program in a window on Xvfb exits 0 (stderr: $out/window/window.stderr)"
# A window runs on the real clock, so the title's turning rays, drifting clouds and the
# Play button's bounce stand elsewhere than in the headless frame at 6.5 s (measured: 5 to
# 22 % of the pixels): at most a quarter may differ, where another screen or a black or
# torn window differs in most of them.
check "the window's own screenshot on Xvfb is the headless title but for what moves" \
  python3 tests/windows/same_pixels.py "$out/shot.windows/title.png" "$out/window/title.png" 230400
check "the X screen shows the window's title but for what moves" \
  python3 tests/windows/same_pixels.py "$out/shot.windows/title.png" "$out/window/screen.xwd" 230400

# Alt+F4 asks as on Linux: answered Confirm (--popup confirm) the program quits at once
# (which shows the key arrives), answered Cancel it plays on; in the kiosk it opens the
# parents' gate and keeps playing.
install_missing xdotool
alt_f4_after_5s() {
  local trace=$1; shift
  xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    trace=$1; shift
    env SDL_AUDIODRIVER=dummy /usr/lib/wine/wine64 "$@" >"$trace" 2>/dev/null &
    program=$!
    sleep 5
    window=$(xdotool search --name "Pebble Park Playtime" | head -1)
    # Separate commands: a chained key would be sent to the window, which ignores sent
    # keys. Alt is held as a hand holds it: in the kiosk the keyboard is grabbed, SDL
    # reads Alt through a hook that runs before the queued F4, and an Alt let go at once
    # is up again by the time F4 is read.
    [ -n "$window" ] && xdotool windowfocus --sync "$window" && xdotool keydown alt &&
      sleep 0.2 && xdotool key F4 && sleep 0.2 && xdotool keyup alt
    wait "$program"' _ "$trace" "$@"
}
started=$SECONDS
alt_f4_after_5s "$out/window/alt-f4.trace" "$app" --trace --popup confirm --seconds 60 ||
  fail "the window closed by Alt+F4 exits 0"
check "Alt+F4 with --popup confirm quits at once" \
  bash -c '(($2 < 30)) && tail -1 "$1" | grep -q " exit 0$"' _ "$out/window/alt-f4.trace" "$((SECONDS - started))"
alt_f4_after_5s "$out/window/cancel.trace" "$app" --trace --popup cancel --seconds 10 ||
  fail "the run whose leave question is answered Cancel exits 0"
check "Alt+F4 answered Cancel leaves the program playing to the end of its run" \
  bash -c 'tail -1 "$1" | awk "\$2 == \"exit\" && \$3 == 0 && \$1 > 8 {ok = 1} END {exit !ok}"' \
  _ "$out/window/cancel.trace"
alt_f4_after_5s "$out/window/kiosk.trace" "$app" --trace --kiosk --seconds 10 ||
  fail "the kiosk run exits 0"
check "in the kiosk Alt+F4 opens the parents' gate, and the play goes on" \
  bash -c 'grep -q " push ParentScreen$" "$1" && tail -1 "$1" | awk "\$2 == \"exit\" && \$3 == 0 && \$1 > 8 {ok = 1} END {exit !ok}"' \
  _ "$out/window/kiosk.trace"

"$wineserver" -k || true
if ((failures)); then
  echo "tests/windows/run.sh: $failures check(s) failed; the files are in $out"
  exit 1
fi
echo "tests/windows/run.sh: every check passed"
