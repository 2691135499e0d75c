# SPDX-License-Identifier: GPL-2.0-or-later
# For the screen saver's tests, after common.bash: the saver program and the
# helpers beside the show, a window of another program to give it, and what
# the screen should show: the picture through the palette before any light,
# as the exporter writes it, and shots of a window compared with it; or the
# text screen.

SAVER="$(dirname "$BRELVANK")/brelvank-saver"
EXPORT="$(dirname "$BRELVANK")/brelvank-export"
FOREIGN_WINDOW="$(dirname "$BRELVANK")/tests/foreign_window"
for tool in Xvfb xdotool xwininfo import convert compare identify; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
for program in "$SAVER" "$EXPORT" "$FOREIGN_WINDOW"; do
  [[ -x $program ]] || fail "no $program"
done
# The saver draws through X alone.
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER XSCREENSAVER_WINDOW

# The picture a show folder gives before its first light, 320x200: FILE.ppm.
expected_picture() {
  local folder="$1" file="$2"
  (cd "$folder" && "$EXPORT" --output "$file.png") || fail "brelvank-export failed in $folder"
  convert "$file.png" "$file.ppm"
}

# Starts a window of another program, WIDTH x HEIGHT; sets FOREIGN_ID and
# FOREIGN_PID. It ends when its input does (at the test's end at the latest).
start_foreign_window() {
  local out="$WORK/foreign.$1x$2"
  mkfifo "$out.in"
  "$FOREIGN_WINDOW" "$1" "$2" <"$out.in" >"$out.id" 2>"$out.log" &
  FOREIGN_PID=$!
  STARTED_PIDS+=("$FOREIGN_PID")
  # Held open for the window's life; the test's end closes it.
  # shellcheck disable=SC2034 # kept only to hold the descriptor
  exec {FOREIGN_HOLD}>"$out.in"
  wait_for_file "$out.id" || fail "the test's window did not open: $(cat "$out.log")"
  # shellcheck disable=SC2034 # for the tests that source this
  FOREIGN_ID="$(head -1 "$out.id")"
}

# Starts the saver with these arguments (and the environment of the caller);
# sets SAVER_PID.
start_saver() {
  "$SAVER" "$@" </dev/null >"$WORK/saver.out" 2>"$WORK/saver.err" &
  SAVER_PID=$!
  STARTED_PIDS+=("$SAVER_PID")
}

# Ends the saver with SIGTERM; its status must be 143 and nothing printed.
stop_saver() {
  kill -TERM "$SAVER_PID" 2>/dev/null || fail "the saver had ended by itself: $(cat "$WORK/saver.err")"
  local status=0
  wait "$SAVER_PID" || status=$?
  ((status == 143)) || fail "the saver ended with status $status on SIGTERM: $(cat "$WORK/saver.err")"
  [[ ! -s $WORK/saver.out && ! -s $WORK/saver.err ]] ||
    fail "the saver wrote something: $(cat "$WORK/saver.out" "$WORK/saver.err")"
}

# How many pixels of two pictures of the same size differ by more than 2%.
differing() {
  compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1 | awk '{ printf "%d", $1 }' || true
}

# What a shot of a window of WIDTH x HEIGHT should show: the picture scaled
# by area, as the window scales it, into its 4:3 letterbox, between black
# bars: FILE.WIDTHxHEIGHT.ppm.
letterboxed() {
  local picture="$1" width="$2" height="$3" w h x=0 y=0
  # The nearest whole size, centred with the odd pixel on the right or below.
  if ((width * 3 > height * 4)); then
    h=$height w=$(((height * 8 + 3) / 6))
    x=$(((width - w) / 2))
  else
    w=$width h=$(((width * 3 + 2) / 4))
    y=$(((height - h) / 2))
  fi
  convert "$picture.ppm" -scale "${w}x${h}!" -background black -extent "${width}x${height}-${x}-${y}" \
    "$picture.${width}x${height}.ppm"
}

# Shoots the window every fifth of a second until it shows the picture,
# letterboxed at its size, with at most LIMIT pixels off (a quarter of 1% by default), up
# to WAIT_SECONDS; then until a light is lit, and another one. Prints what it
# saw; fails when the picture never came or the lights never ran.
expect_show_in_window() {
  local window="$1" picture="$2" what="$3" width height limit shot=0 count best=-1 lit=() last=""
  read -r width height < <(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
  letterboxed "$picture" "$width" "$height"
  limit=${4:-$((width * height / 400))}
  local deadline=$((SECONDS + WAIT_SECONDS))
  while ((SECONDS < deadline)); do
    shot=$((shot + 1))
    import -window "$window" "$WORK/shot.png" 2>/dev/null || continue
    convert "$WORK/shot.png" "$WORK/shot$shot.ppm"
    count=$(differing "$WORK/shot$shot.ppm" "$picture.${width}x${height}.ppm")
    if ((best < 0 || count < best)); then best=$count; fi
    # A light: a few bulbs' worth of pixels away from the picture as loaded,
    # and different from the last light seen. The show starts with its
    # lights out, so a light before the picture is the window's past.
    if ((best <= limit && count > limit && count < width * height / 10)); then
      if [[ -z $last ]] || (($(differing "$WORK/shot$shot.ppm" "$last") > limit)); then
        lit+=("$shot")
        last="$WORK/shot$shot.ppm"
      fi
    fi
    ((best <= limit && ${#lit[@]} >= 2)) && break
    sleep 0.2
  done
  ((best >= 0 && best <= limit)) ||
    fail "$what: the window never showed the picture letterboxed at ${width}x$height ($best pixels off)"
  ((${#lit[@]} >= 2)) || fail "$what: no running light in $shot shots"
  echo "$what: the picture at ${width}x$height ($best of $((width * height)) pixels off), lights in shots ${lit[*]}"
}

# How many pixels of a shot of a 4:3 window differ from the text screen of
# EXPECTED.ppm (as tests/text_screen_picture draws it), sampled at the middle
# of each of its 640x400 pixels.
text_differing() {
  import -window "$1" "$WORK/text.png" 2>/dev/null || { echo 999999 && return 0; }
  convert "$WORK/text.png" -sample '640x400!' "$WORK/text.ppm"
  compare -metric AE "$WORK/text.ppm" "$2" null: 2>&1 || true
}

# Waits until the window shows the text screen of EXPECTED.ppm, up to
# WAIT_SECONDS; the pixels off at the last look in TEXT_DIFFERING.
expect_text_in_window() {
  local deadline=$((SECONDS + WAIT_SECONDS))
  while :; do
    TEXT_DIFFERING=$(text_differing "$1" "$2")
    [[ $TEXT_DIFFERING == 0 ]] && return 0
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# Milliseconds since the epoch.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Whether a process is there and has not ended (a zombie has ended).
running() {
  [[ -r /proc/$1/stat ]] && [[ $(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) != Z ]]
}
