#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The screen saver program in windows it did not make, on a private X server:
# a window of another program given by -window-id, at the size of a settings
# dialog's preview (200x150) and of a monitor (1920x1080), shows the show's
# picture letterboxed at 4:3 and its running light, and is never moved,
# resized, renamed or mapped by it; resized by its owner, the picture follows.
# XSCREENSAVER_WINDOW names the window alone, and -root means that window
# when it is set (the saver's virtual root), the root window when not.
# SIGTERM ends it at once with status 143, leaving no process and no file;
# the window going away ends it quietly.
# Its own window (-window) ends on a key and on its close button.
# Usage: bash saver_window.sh PATH-TO-BRELVANK SOURCE-DIR
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/saver.bash"

start_xvfb 2048x1280
show="$(make_show_folder)"
expected_picture "$show" "$WORK/picture"
# The show: the user's own, in a scratch data folder; a home that must stay
# empty.
mkdir -p "$WORK/data/brelvank" "$WORK/home"
cp "$show"/* "$WORK/data/brelvank/"
export XDG_DATA_HOME="$WORK/data" HOME="$WORK/home"

window_facts() {
  xwininfo -id "$1" | grep -E 'Absolute upper-left|Width:|Height:|Map State:'
  xprop -id "$1" WM_NAME _NET_WM_NAME 2>/dev/null || true
}

# 1. Another program's window, at the preview's size and at a monitor's.
for size in 200x150 1920x1080; do
  start_foreign_window "${size%x*}" "${size#*x}"
  window_facts "$FOREIGN_ID" >"$WORK/facts.before"
  start_saver -window-id "$FOREIGN_ID"
  expect_show_in_window "$FOREIGN_ID" "$WORK/picture" "-window-id $FOREIGN_ID ($size)"
  window_facts "$FOREIGN_ID" >"$WORK/facts.after"
  diff "$WORK/facts.before" "$WORK/facts.after" >&2 || fail "$size: the saver changed the window it was given"
  if [[ $size == 1920x1080 ]]; then
    # Resized by its owner, wider still: the picture keeps its shape between
    # wider bars.
    xdotool windowsize "$FOREIGN_ID" 1900 700
    expect_show_in_window "$FOREIGN_ID" "$WORK/picture" "the same window resized by its owner to 1900x700"
    # Ended at once by SIGTERM, within a generous bound here (a sanitizer
    # build on a busy machine); bench/saver_cost.sh measures it.
    start=$(now_ms)
    stop_saver
    took=$(($(now_ms) - start))
    ((took < 1000)) || fail "SIGTERM took $took ms to end the saver"
    echo "SIGTERM ended the saver in $took ms"
  else
    stop_saver
  fi
  kill "$FOREIGN_PID"
done
[[ -z $(ls -A "$WORK/home") ]] || fail "the saver left files in its home: $(ls -A "$WORK/home")"

# 2. The window in XSCREENSAVER_WINDOW, with no option and with -root, in
#    hexadecimal and in decimal; the root window stays untouched.
start_foreign_window 400 300
xdotool windowmove "$FOREIGN_ID" 600 400
corner() { import -window root -crop 500x300+0+0 +repage "$WORK/corner.$1.ppm"; }
corner before
for form in hex decimal; do
  id="$FOREIGN_ID"
  [[ $form == decimal ]] && id=$((FOREIGN_ID))
  for arguments in "" "-root" "--root"; do
    # shellcheck disable=SC2086 # no arguments, or one
    XSCREENSAVER_WINDOW="$id" start_saver $arguments
    expect_show_in_window "$FOREIGN_ID" "$WORK/picture" "XSCREENSAVER_WINDOW=$id ${arguments:-(no option)}"
    stop_saver
    corner after
    (($(differing "$WORK/corner.before.ppm" "$WORK/corner.after.ppm") == 0)) ||
      fail "XSCREENSAVER_WINDOW=$id $arguments: the saver drew outside its window"
  done
done
kill "$FOREIGN_PID"

# 2b. The window goes away under it (a saver destroys its window once the
#     screen wakes): the program ends by itself, status 0, without a word.
start_foreign_window 320 240
start_saver -window-id "$FOREIGN_ID"
expect_show_in_window "$FOREIGN_ID" "$WORK/picture" "a window about to go away"
kill "$FOREIGN_PID"
status=0
timeout 10 tail --pid="$SAVER_PID" -f /dev/null || fail "the saver went on after its window went away"
wait "$SAVER_PID" || status=$?
((status == 0)) || fail "the saver ended with status $status when its window went away: $(cat "$WORK/saver.err")"
[[ ! -s $WORK/saver.err ]] || fail "the saver complained when its window went away: $(cat "$WORK/saver.err")"

# 3. -root with no saver's window: the root window itself, the whole screen.
start_saver -root
expect_show_in_window "$(xwininfo -root | awk '/Window id:/ { print $4 }')" "$WORK/picture" "-root on the root window"
stop_saver

# 4. Its own window: a key ends it, and so does its close button, status 0.
for way in key close; do
  start_saver -window
  window="$(wait_for_window)" || fail "-window opened no window"
  expect_show_in_window "$window" "$WORK/picture" "-window"
  if [[ $way == key ]]; then
    # A speed key of the show's: here only a key, which ends the try.
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key F1
  else
    "$(dirname "$BRELVANK")/tests/close_button" "$window"
  fi
  status=0
  timeout 10 tail --pid="$SAVER_PID" -f /dev/null || fail "-window: the $way did not end it"
  wait "$SAVER_PID" || status=$?
  ((status == 0)) || fail "-window ended by the $way with status $status: $(cat "$WORK/saver.err")"
done
echo "saver in windows: ok"
