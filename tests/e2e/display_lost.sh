#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The display lost under the running show (the X server killed, the program's
# connection killed, its window destroyed from outside): the terminal is
# given back, the program ends with status 1 and nothing hangs.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/process.bash"

folder="$(make_show_folder)"
for way in "server killed" windowkill windowclose; do
  next_run
  start_xvfb
  tmux_start "$(program_with_pid "$folder" "DISPLAY=$DISPLAY")"
  window="$(wait_for_window)" || { tmux_screen >&2; fail "$way: no window appeared"; }
  sleep 0.5
  case "$way" in
    "server killed") stop_xvfb ;;
    *) xdotool "$way" "$window" ;;
  esac
  expect_status 1 "$way"
  expect_same_modes
  stop_xvfb
done
echo PASS
