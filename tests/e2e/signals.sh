#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Every signal whose default ends the process ends the show through its end
# sequence with status 128 + signal, the terminal given back; those whose
# default dumps core give the terminal back and then do so; a signal while
# the error report waits gives the terminal back too, cursor included.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/process.bash"

start_xvfb
folder="$(make_show_folder)"

for signal in TERM HUP INT QUIT USR1 USR2 ALRM VTALRM PROF PIPE PWR STKFLT IO RTMIN RTMAX SEGV BUS FPE ILL ABRT TRAP SYS XCPU XFSZ; do
  next_run
  tmux_start "$(program_with_pid "$folder" "DISPLAY=$DISPLAY")"
  wait_for_window >/dev/null || { tmux_screen >&2; fail "$signal: no window appeared"; }
  sleep 0.3
  kill -s "$signal" "$(program_pid)"
  expect_status $((128 + $(kill -l "$signal"))) "SIG$signal"
  expect_same_modes
  if xdotool search --name '^BRELVANK$' >/dev/null 2>&1; then fail "SIG$signal: the window is still there"; fi
done

# While the report of a bad picture waits for its key, with its grid drawn.
folder="$(make_show_folder bad-picture)"
printf '\xfd\x00\xa0\x00' >"$folder/brelvank.bin"
for signal in USR1 TERM; do
  next_run
  tmux_start "$(program_with_pid "$folder" "DISPLAY=$DISPLAY"); echo SHELL-BACK"
  wait_for_screen "Error: 54" || fail "no 'Error: 54' report"
  kill -s "$signal" "$(program_pid)"
  expect_status $((128 + $(kill -l "$signal"))) "SIG$signal in the report"
  wait_for_screen "SHELL-BACK" || fail "SIG$signal in the report: the shell did not come back"
  expect_same_modes
  expect_cursor_shown "SIG$signal in the report"
  tmux_screen | grep -q "^Error: 54" || fail "SIG$signal in the report: the report did not stay"
done
echo PASS
