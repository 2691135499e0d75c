#!/usr/bin/env bash
# A frame of brelvank-record equals a screenshot of the real window at the
# same moment of the show: both run with F1 pressed eight times in the first
# pause, so that the first light holds for about 2.6 s, and both are taken
# in the middle of that hold. At 1600x1200 every picture pixel is 5x6 output
# pixels with no blended edge, whichever way the window scales.
# Usage: bash record_matches_window.sh PATH-TO-BRELVANK SOURCE-DIR
source "$(dirname "$0")/lib/common.bash"

RECORDER="$(dirname "$BRELVANK")/brelvank-record"
[[ -x $RECORDER ]] || fail "no brelvank-record beside $BRELVANK"
for tool in Xvfb xdotool import compare identify tmux; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# A display number of its own, which the server picks and reports; the
# shared clean-up stops it.
Xvfb -displayfd 3 -screen 0 1700x1300x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 100); do
  [[ -s $WORK/display ]] && break
  sleep 0.1
done
[[ -s $WORK/display ]] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=":$(tr -d '[:space:]' <"$WORK/display")"
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER

folder="$(make_show_folder)"
presses=(1.00 1.05 1.10 1.15 1.20 1.25 1.30 1.35)
shot_at=5.0

# Waits until a number of seconds after the program was started.
until_after_start() {
  local pause
  pause=$(awk -v start="$start" -v now="$(date +%s%N)" -v at="$1" \
    'BEGIN { s = (start + at * 1e9 - now) / 1e9; printf "%.3f", (s > 0 ? s : 0) }')
  sleep "$pause"
}

start=$(date +%s%N)
tmux_start "$(program_command "$folder" "DISPLAY=$DISPLAY")"
window="$(wait_for_window)" || { tmux_screen >&2; fail "no window appeared"; }
xdotool windowsize "$window" 1600 1200
xdotool windowfocus --sync "$window" 2>/dev/null || true
for at in "${presses[@]}"; do
  until_after_start "$at"
  xdotool key F1
done
until_after_start "$shot_at"
import -window "$window" "$WORK/window.png"
xdotool key a
expect_status_zero

keys=$(printf 'F1@%s,' "${presses[@]}")
(cd "$folder" && "$RECORDER" --keys "${keys%,}" --seconds "$shot_at" --scale 5 --frames "$WORK/frames" \
  --output "$WORK/recorded.gif") || fail "brelvank-record failed"
last=$(grep '^file ' "$WORK/frames/frames.ffconcat" | tail -n 1 | cut -d' ' -f2)
recorded="$WORK/frames/$last"

read -r w h < <(identify -format '%w %h\n' "$WORK/window.png")
[[ "$w $h" == "1600 1200" ]] || fail "the window is ${w}x$h, not 1600x1200"
# The recorded moment has a light on: it differs from the dark picture.
lit=$(compare -metric AE "$recorded" "$WORK/frames/frame000002.png" null: 2>&1 | awk '{ printf "%d", $1 }' || true)
((lit > 1000)) || fail "the recorded frame has no light on ($lit pixels differ from the dark picture)"
# Every pixel within one level of 255 in every channel.
peak=$(compare -metric PAE "$WORK/window.png" "$recorded" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p' || true)
[[ -n $peak ]] || fail "could not compare the pictures"
awk -v p="$peak" 'BEGIN { exit !(p <= 1.5 / 255) }' || {
  count=$(compare -metric AE "$WORK/window.png" "$recorded" null: 2>&1 || true)
  fail "the window and the recording differ by up to $peak of full scale ($count pixels differ)"
}
echo "recorded frame equals the window (peak difference $peak, $lit pixels lit): ok"
echo PASS
