#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The real window on a private X server: the show's picture appears in the
# colours of its palette list; a palette change recolours it on screen with no
# pixel written; a resized window shows the 4:3 picture between black bars;
# what the window shows is the sharp scaler's picture at its size, within
# one level.
# Usage: bash window_picture.sh PATH-TO-BRELVANK SOURCE-DIR
# With BRELVANK_SCREENSHOT=FILE it also saves the window, one bulb lit, there.
source "$(dirname "$0")/lib/common.bash"

driver_program="$(dirname "$BRELVANK")/tests/window_driver"
data="$SOURCE_DIR/data"
work="$WORK"
driver_pid=""

fail() {
  echo "FAIL: $*" >&2
  [[ -s $work/driver.log ]] && sed 's/^/driver: /' "$work/driver.log" >&2
  exit 1
}

for tool in Xvfb xdotool import convert compare identify; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[[ -x $driver_program ]] || fail "no driver at $driver_program"

start_xvfb
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER

coproc DRIVER { exec "$driver_program" "$data" 2>"$work/driver.log"; }
# shellcheck disable=SC2153 # coproc sets DRIVER_PID
driver_pid=$DRIVER_PID
STARTED_PIDS+=("$driver_pid")

expect_answer() {
  local reply
  read -r -t 30 reply <&"${DRIVER[0]}" || fail "no answer from the driver ($1)"
  [[ $reply == "$2" ]] || fail "$1: $reply"
}
send() {
  echo "$*" >&"${DRIVER[1]}"
  expect_answer "$*" ok
}

expect_answer "start" ready
window="$(wait_for_window)" || fail "no window titled BRELVANK"

# The window's content as the X server shows it, after the driver has gone on
# presenting for a moment.
shoot() {
  send "wait 150"
  import -window "$window" "$work/$1.png"
}

# How many of the 64000 pixels differ between two 320x200 pictures.
differing() {
  compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1 | awk '{ printf "%d", $1 }' || true
}

# At most 1% of the pixels may differ, for the smoothing at the row edges.
check_picture() {
  local count
  count=$(differing "$work/$2.ppm" "$work/$1.ppm")
  ((count <= 640)) || fail "$3: $count of 64000 pixels differ from the expected picture"
}

# 1. The picture in the palette list's colours.
send "expect $work/listed.ppm"
shoot shown
sample_picture "$work/shown"
check_picture shown listed "the picture as loaded"

# 2. A palette change alone: the background turns blue and the middle bulb is
#    lit; every pixel holding those entries changes on screen.
send "palette 0 0 16 40"
send "palette 6 42 42 0"
send "expect $work/recoloured.ppm"
shoot lit
sample_picture "$work/lit"
check_picture lit recoloured "after the palette change"
changed=$(differing "$work/shown.ppm" "$work/lit.ppm")
((changed >= 30000)) || fail "only $changed pixels changed colour on screen"

# The window's pixels against the scaler's own picture at the window's size:
# every channel of every pixel, the bars included, within one level.
check_scaled() {
  send "scaled $work/$1-scaled.ppm"
  convert "$work/$1.png" "$work/$1-shot.ppm"
  local peak
  peak=$(compare -metric PAE "$work/$1-shot.ppm" "$work/$1-scaled.ppm" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p' || true)
  [[ -n $peak ]] || fail "$2: the shot and the scaled picture cannot be compared"
  awk -v p="$peak" 'BEGIN { exit !(p * 255 <= 1.001) }' || fail "$2: a pixel is $(awk -v p="$peak" 'BEGIN { printf "%.1f", p * 255 }') levels off"
}
check_scaled lit "after the palette change"

# 3. Resized to a wide window: the same picture, with black bars left and right.
xdotool windowsize "$window" 1000 500
shoot wide
read -r w h < <(identify -format '%w %h\n' "$work/wide.png")
[[ "$w $h" == "1000 500" ]] || fail "the window did not take the size 1000x500 ($w x $h)"
sample_picture "$work/wide"
check_picture wide recoloured "the resized window"
check_scaled wide "the resized window"
for x in 20 980; do
  bar=$(convert "$work/wide.png" -format "%[fx:int(255*max(r,max(g,b)))]" -crop "1x1+$x+250" info:)
  [[ $bar == 0 ]] || fail "the bar at x=$x is not black ($bar)"
done

if [[ -n ${BRELVANK_SCREENSHOT:-} ]]; then
  send "palette 0 0 0 0"
  xdotool windowsize "$window" 960 720
  shoot screenshot
  cp "$work/screenshot.png" "$BRELVANK_SCREENSHOT"
fi

send quit
status=0
wait "$driver_pid" || status=$?
STARTED_PIDS=()
((status == 0)) || fail "the driver ended with status $status"
echo "window picture: ok"
