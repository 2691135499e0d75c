#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Frames of brelvank-record equal screenshots of the real window at the same
# moments of the show: the dark picture before the first light, and the first
# light, held for about 2.6 s by F1 pressed eight times in the first pause in
# both. The window's moment is found by watching the window, not the clock,
# since a busy machine delays the real program's start. At 1600x1200 every
# picture pixel is 5x6 output pixels with no blended edge, whichever way the
# window scales.
# Usage: bash record_matches_window.sh PATH-TO-BRELVANK SOURCE-DIR
source "$(dirname "$0")/lib/common.bash"

RECORDER="$(dirname "$BRELVANK")/brelvank-record"
[[ -x $RECORDER ]] || fail "no brelvank-record beside $BRELVANK"
for tool in Xvfb xdotool import compare identify tmux; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# Room for the 1600x1200 window.
start_xvfb 1700x1300
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER

folder="$(make_show_folder)"

# The recording first: F1 at any time of the first pause gives the same frames.
(cd "$folder" && "$RECORDER" --keys F1@1,F1@1.05,F1@1.1,F1@1.15,F1@1.2,F1@1.25,F1@1.3,F1@1.35 --seconds 5 \
  --scale 5 --frames "$WORK/frames" --output "$WORK/recorded.gif") || fail "brelvank-record failed"
# Frame 1 is the cleared screen, 2 the dark picture, 3 the first light.
dark_frame="$WORK/frames/frame000002.png"
lit_frame="$WORK/frames/frame000003.png"

# How many pixels of two pictures differ at all.
differing() {
  compare -metric AE "$1" "$2" null: 2>&1 | awk '{ printf "%d", $1 }' || true
}
# The largest difference of any channel of any pixel, as a share of 255.
peak_difference() {
  compare -metric PAE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p' || true
}
within_one_level() {
  [[ -n $1 ]] && awk -v p="$1" 'BEGIN { exit !(p <= 1.5 / 255) }'
}
# Every pixel within one level in every channel.
expect_equal() {
  local peak
  peak=$(peak_difference "$1" "$2")
  within_one_level "$peak" ||
    fail "$3: the window and the recording differ by up to ${peak:-?} of full scale ($(differing "$1" "$2") pixels)"
  echo "$3: equal (peak difference $peak)"
}

lit=$(differing "$dark_frame" "$lit_frame")
((lit > 1000)) || fail "the recording's third frame has no light on ($lit pixels differ from the dark picture)"

# The window is watched through shots in PPM, which are cheap to write and
# read: the F1 presses must come within the first pause, and a busy machine
# slows every shot.
convert "$dark_frame" "$WORK/dark_frame.ppm"
tmux_start "$(program_command "$folder" "DISPLAY=$DISPLAY")"
window="$(wait_for_window)" || { tmux_screen >&2; fail "no window appeared"; }
xdotool windowsize "$window" 1600 1200
xdotool windowfocus --sync "$window" 2>/dev/null || true
# The dark picture, once the window has presented at its new size.
deadline=$((SECONDS + WAIT_SECONDS))
while :; do
  import -window "$window" "$WORK/dark.ppm"
  within_one_level "$(peak_difference "$WORK/dark.ppm" "$WORK/dark_frame.ppm")" && break
  ((SECONDS < deadline)) || break
  sleep 0.05
done
# The dark picture is drawn just before the first pause, which lasts 3.6 s;
# F1 before the pause would lengthen the pause itself, and the start takes
# real time now that the pace owes nothing for the time before its first tick.
# So the presses come as soon as the dark picture is seen, and what was seen
# is checked afterwards.
xdotool key --delay 40 F1 F1 F1 F1 F1 F1 F1 F1
read -r w h < <(identify -format '%w %h\n' "$WORK/dark.ppm")
[[ "$w $h" == "1600 1200" ]] || fail "the window is ${w}x$h, not 1600x1200"
expect_equal "$WORK/dark.ppm" "$WORK/dark_frame.ppm" "the dark picture"

lit_seen=""
deadline=$((SECONDS + WAIT_SECONDS))
while ((SECONDS < deadline)); do
  import -window "$window" "$WORK/now.ppm"
  if (($(differing "$WORK/now.ppm" "$WORK/dark.ppm") > 1000)); then
    lit_seen=yes
    break
  fi
  sleep 0.05
done
[[ -n $lit_seen ]] || fail "no light came on in the window"
# Well inside the hold, past any present under way when it was seen.
sleep 0.3
import -window "$window" "$WORK/window.ppm"
xdotool key a
expect_status_zero
expect_equal "$WORK/window.ppm" "$lit_frame" "the first light"
echo PASS
