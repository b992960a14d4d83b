#!/usr/bin/env bash
# The window as a desktop sees it, under a virtual display with a window manager: the game's class
# and icon, F11 to full screen (Alt+Enter back) with the frame drawn at the screen's own pixels
# (an F12 picture against the headless frame of that size), French from LANG=fr_FR.UTF-8 (the
# headless frame is drawn with --language fr; in English the title's pixels differ), and Ctrl+Q
# ending the game with exit 0.
# Run by xvfb-run: window_keys.sh ZORVIK FRAME_COMPARE WORK SCREEN_W SCREEN_H
set -euo pipefail
zorvik="$1" compare="$2" work="$3" sw="$4" sh="$5"
rm -rf "$work" && mkdir -p "$work/pictures" "$work/headless"
export XDG_PICTURES_DIR="$work/pictures"

fail() {
  echo "window_keys: $*" >&2
  [[ -f "$work/compare.txt" ]] && echo "window_keys: last comparison: $(cat "$work/compare.txt")" >&2
  exit 1
}
# Waits for a condition up to 20 s of real time: the window lives on the real clock.
until_true() {
  local end=$((SECONDS + 20))
  while ((SECONDS < end)); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  fail "timed out: $2"
}

openbox --sm-disable > /dev/null 2>&1 &
wm=$!
"$zorvik" --headless --seed 1 --screen JuiceChooseLayer --language fr --device "${sw}x${sh}" --shots "$work/headless" \
  --script - > /dev/null << 'SCRIPT'
wait 3
shot frame
SCRIPT

env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=fr_FR.UTF-8 \
  "$zorvik" --seed 1 --mute --screen JuiceChooseLayer --data "$work/data" 2> "$work/stderr" &
game=$!
trap 'kill $game $wm 2> /dev/null || true' EXIT
win=$(timeout 20 xdotool search --sync --class zorvik | head -1) || fail "no window came up: $(cat "$work/stderr")"
# Keys go the way a keyboard sends them: to the focused window.
key() { timeout 5 xdotool windowactivate --sync "$win" > /dev/null 2>&1 || true; xdotool key "$1"; }
xprop -id "$win" WM_CLASS | grep -q '"zorvik", "zorvik"' || fail "window class: $(xprop -id "$win" WM_CLASS)"
# The icon is the 128 px picture (xprop draws it and names its size), set once the game is up.
until_true 'xprop -id "$win" _NET_WM_ICON | head -c 200 | grep -q "Icon (128 x 128)"' "the game's icon on the window"

size() { xwininfo -id "$win" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
windowed=$(size)
[[ "$windowed" != "${sw}x${sh}" ]] || fail "the window opened full screen"
key F11
until_true '[[ "$(size)" == "${sw}x${sh}" ]]' "F11 made the window ${sw}x${sh} (it is $(size))"

# An F12 picture is the frame as drawn; the screen settles within a few seconds, as headless.
shot_matches() {
  rm -f "$work"/pictures/*.png
  key F12
  until_true 'ls "$work"/pictures/*.png > /dev/null 2>&1' "an F12 picture"
  sleep 0.2  # the file is written atomically; let the rename land
  "$compare" "$work"/pictures/*.png "$work/headless/frame.png" 0.999 > "$work/compare.txt"
}
until_true shot_matches "the full-screen frame matches the headless ${sw}x${sh} frame"

key alt+Return
until_true '[[ "$(size)" == "$windowed" ]]' "Alt+Enter gave the window back ($windowed, it is $(size))"
key ctrl+q
until_true '! kill -0 $game 2> /dev/null' "Ctrl+Q ended the game"
code=0
wait $game || code=$?
[[ $code == 0 ]] || fail "Ctrl+Q ended the game with exit $code: $(cat "$work/stderr")"
grep -q "frames shown" "$work/stderr" || fail "the game did not end by itself: $(cat "$work/stderr")"
echo "window_keys: class, icon, French, full screen at ${sw}x${sh} ($(cat "$work/compare.txt")), Ctrl+Q: all good"
