#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A show of one's own: a picture and a mask of nine lights drawn here with
# ImageMagick, made into the show's files by brelvank-import, then the real
# show in a real window: the screenshot shows the picture's colours, and a
# light runs over the masked squares, one after another, while every other
# pixel keeps its colour.
source "$(dirname "$0")/lib/common.bash"

IMPORT="$(dirname "$BRELVANK")/brelvank-import"
[[ -x $IMPORT ]] || fail "no brelvank-import beside $BRELVANK"
for tool in Xvfb xdotool import convert identify; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# 640x480: it fills the 4:3 screen, 2 picture columns and 2.4 rows to a
# screen pixel. Four quadrants of distinct colours; the nine lights are
# squares in a row across the middle, at screen x = 20 + 34k, y = 100.
quadrants=("#3050C0" "#C08030" "#40A060" "#A040A0")
convert -size 640x480 xc:black \
  -fill "${quadrants[0]}" -draw "rectangle 0,0 319,239" \
  -fill "${quadrants[1]}" -draw "rectangle 320,0 639,239" \
  -fill "${quadrants[2]}" -draw "rectangle 0,240 319,479" \
  -fill "${quadrants[3]}" -draw "rectangle 320,240 639,479" \
  "PNG24:$WORK/picture.png"
markers=("#FF0000" "#FF8000" "#FFFF00" "#00FF00" "#00FFFF" "#0080FF" "#0000FF" "#8000FF" "#FF00FF")
draw=()
for k in $(seq 0 8); do
  draw+=(-fill "${markers[$k]}" -draw "rectangle $((20 + 68 * k)),200 $((59 + 68 * k)),279")
done
convert -size 640x480 xc:black "${draw[@]}" "PNG24:$WORK/mask.png"

folder="$WORK/own"
mkdir -p "$folder"
"$IMPORT" "$WORK/picture.png" --lights "$WORK/mask.png" --output-dir "$folder" 2>"$WORK/import.log" ||
  fail "brelvank-import failed: $(cat "$WORK/import.log")"
[[ ! -s $WORK/import.log ]] || fail "brelvank-import had something to say: $(cat "$WORK/import.log")"

start_xvfb
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
tmux_start "$(program_command "$folder" "DISPLAY=$DISPLAY")"
window="$(wait_for_window)" || { tmux_screen >&2; fail "no window appeared"; }
xdotool windowfocus --sync "$window" 2>/dev/null || true
# Three times slower: each light holds about a third of a second.
for _ in 1 2 3; do
  xdotool key --window "$window" F1
  sleep 0.1
done

# The screen pixels sampled: the four quadrants, then the nine lights.
points=("60,30" "260,30" "60,170" "260,170")
for k in $(seq 0 8); do points+=("$((20 + 34 * k)),100"); done
format=""
for p in "${points[@]}"; do format+="%[fx:int(255*p{$p}.r)],%[fx:int(255*p{$p}.g)],%[fx:int(255*p{$p}.b)] "; done

# One shot of the window, its 4:3 picture cut out of the letterbox and
# brought back to 320x200; prints "r,g,b" for every point. The shot goes
# through a pipe as a PPM: a light holds a third of a second, and encoding a
# PNG of the window takes longer than that on a busy machine, which would
# see too few lights.
geometry="$(xdotool getwindowgeometry --shell "$window")"
width="$(sed -n 's/^WIDTH=//p' <<<"$geometry")"
height="$(sed -n 's/^HEIGHT=//p' <<<"$geometry")"
if ((width * 3 > height * 4)); then
  crop_height=$height crop_width=$(((height * 4 + 1) / 3)) crop_y=0 crop_x=$(((width - crop_width) / 2))
else
  crop_width=$width crop_height=$(((width * 3 + 2) / 4)) crop_x=0 crop_y=$(((height - crop_height) / 2))
fi
((width > 0 && height > 0)) || fail "the window has no size"
shot() {
  import -window "$window" ppm:- 2>/dev/null |
    convert - -crop "${crop_width}x${crop_height}+${crop_x}+${crop_y}" +repage -sample '320x200!' -format "$format\n" info:
}

hex_rgb() { printf '%d,%d,%d' "0x${1:1:2}" "0x${1:3:2}" "0x${1:5:2}"; }
near() {
  local IFS=,
  # shellcheck disable=SC2206
  local a=($1) b=($2) i
  for i in 0 1 2; do
    local d=$((a[i] - b[i]))
    ((d < 0)) && d=$((-d))
    ((d <= ${3:-10})) || return 1
  done
}

# The window shows black until the picture is loaded.
picture_shown() {
  local q
  for q in 0 1 2 3; do
    near "${first[$q]}" "$(hex_rgb "${quadrants[$q]}")" || return 1
  done
}
deadline=$((SECONDS + WAIT_SECONDS))
while :; do
  read -r -a first < <(shot) || fail "no screenshot"
  picture_shown && break
  ((SECONDS < deadline)) || break
  sleep 0.2
done
for q in 0 1 2 3; do
  want="$(hex_rgb "${quadrants[$q]}")"
  near "${first[$q]}" "$want" || fail "quadrant $q shows ${first[$q]}, not the picture's $want"
done
echo "the picture's colours: ${first[*]:0:4}"

# Up to 30 s of shots, until every light has been seen lit in its square.
seen=()
steps_forward=0
last=-1
deadline=$((SECONDS + 30))
while ((SECONDS < deadline)); do
  read -r -a values < <(shot) || continue
  for q in 0 1 2 3; do
    [[ ${values[$q]} == "${first[$q]}" ]] || fail "quadrant $q changed from ${first[$q]} to ${values[$q]}: a pixel outside the lights"
  done
  lit=()
  for k in $(seq 0 8); do
    IFS=, read -r r g b <<<"${values[$((4 + k))]}"
    if ((r > 24 || g > 24 || b > 24)); then
      ((b <= 8)) || fail "light $k shows $r,$g,$b, which is no colour of the show's lights"
      lit+=("$k")
    fi
  done
  ((${#lit[@]} <= 1)) || fail "lights ${lit[*]} are lit at once"
  if ((${#lit[@]} == 1)); then
    k=${lit[0]}
    [[ " ${seen[*]} " == *" $k "* ]] || seen+=("$k")
    ((last >= 0 && k == last + 1)) && steps_forward=$((steps_forward + 1))
    last=$k
  fi
  ((${#seen[@]} == 9 && steps_forward >= 4)) && break
done
echo "lights seen lit: ${seen[*]}; steps to the next light: $steps_forward"
((${#seen[@]} == 9)) || fail "only lights '${seen[*]}' were seen lit"
((steps_forward >= 4)) || fail "the light was not seen running from one square to the next"

[[ ! -s $WORK/status ]] || { tmux_history >&2; fail "the show ended before its key, status $(cat "$WORK/status")"; }
# Through the focus, as a keyboard's key: a key sent to the window itself
# fails when the window has gone by the time of its release, which on a
# busy machine it may have.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key q
expect_status_zero
echo PASS
