#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Started with a standard descriptor closed, the program never takes the
# display's connection for it: a closed standard input reads as an empty
# redirected one (its end ends the show), a closed standard output as a
# redirected one (the report goes nowhere and the program ends). With all
# three closed no terminal is left and the window is the console.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/process.bash"

start_xvfb
folder="$(make_show_folder)"
missing="$(make_show_folder missing-list)"
rm "$missing/brelvank.qpl"

# The empty input ends the show at its first key read; the window's keys
# never reach the key reader.
next_run
tmux_start "$(program_with_pid "$folder" "DISPLAY=$DISPLAY" "<&-")"
expect_status 0 "standard input closed"
expect_same_modes

# The report of the missing list goes to the closed output, which is not the
# display's connection.
next_run
tmux_start "$(program_with_pid "$missing" "DISPLAY=$DISPLAY" ">&-")"
expect_status 0 "standard output closed"
expect_same_modes

# Both, and standard error too: no terminal is left, so the window is the
# console, and the report waits there for a key.
next_run
tmux_start "$(program_with_pid "$missing" "DISPLAY=$DISPLAY" "<&- >&- 2>&-")"
window="$(wait_for_window)" || fail "all three closed: no window for the report"
sleep 0.5
[[ ! -s "$WORK/status" ]] || fail "all three closed: the report in the window did not wait for a key"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key a
expect_status 0 "all three closed"
expect_same_modes
echo PASS
