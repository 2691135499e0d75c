#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The show in a real window: it runs over the picture; F1, F2, F3 and Shift
# never end it; any other key ends it with status 0 at once (within 2 s here,
# a sanitizer build on a busy machine; bench/window_cpu.sh measures it), the
# window gone and the terminal's modes as before.
source "$(dirname "$0")/lib/common.bash"

start_xvfb
folder="$(make_show_folder)"
tmux_start "$(program_command "$folder" "DISPLAY=$DISPLAY")"
window="$(wait_for_window)" || { tmux_screen >&2; fail "no window appeared"; }
xdotool windowfocus --sync "$window" 2>/dev/null || true

# The window shows black until the picture is loaded.
deadline=$((SECONDS + WAIT_SECONDS))
while :; do
  import -window root "$WORK/shown.png"
  colours="$(convert "$WORK/shown.png" -format '%k' info:)"
  ((colours > 3 || SECONDS >= deadline)) && break
  sleep 0.2
done
((colours > 3)) || fail "the picture is not on the screen ($colours colours)"

for key in F1 F2 F3 Shift_L F2 F1; do
  xdotool key "$key"
  sleep 0.3
done
sleep 0.5
[[ ! -s "$WORK/status" ]] || fail "a speed key or Shift ended the show"
xdotool search --name '^BRELVANK$' >/dev/null || fail "the window went away"

start=$(date +%s%N)
xdotool key a
wait_for_file "$WORK/status" || fail "a letter did not end the show"
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "the show ended ${elapsed_ms} ms after the key"
expect_status_zero
# The status file is written when the process has gone; allow for the shell.
((elapsed_ms < 2000)) || fail "the show took ${elapsed_ms} ms to end"
if xdotool search --name '^BRELVANK$' >/dev/null 2>&1; then fail "the window is still there"; fi
expect_same_modes

# SIGTERM ends it through the same end sequence, with status 128 + 15.
forget_program_run
tmux_start "$(program_command "$folder" "DISPLAY=$DISPLAY")"
wait_for_window >/dev/null || fail "no window appeared the second time"
sleep 0.5
signal_program TERM
wait_for_file "$WORK/status" || fail "SIGTERM did not end the program"
[[ "$(cat "$WORK/status")" == "143" ]] || fail "status $(cat "$WORK/status") after SIGTERM"
if xdotool search --name '^BRELVANK$' >/dev/null 2>&1; then fail "the window outlived SIGTERM"; fi
expect_same_modes
echo PASS
