#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The error report on a real terminal: a missing palette list file ends at
# once and its report stays readable after the program; a bad picture file
# waits for one key; the terminal's modes are as before.
source "$(dirname "$0")/lib/common.bash"

start_xvfb

# Without the palette list file.
folder="$(make_show_folder missing-list)"
rm "$folder/brelvank.qpl"
tmux_start "$(program_command "$folder" "DISPLAY=$DISPLAY"); echo SHELL-BACK"
wait_for_screen "SHELL-BACK" || fail "the program did not end by itself"
screen="$(tmux_screen)"
grep -q "^Error: 53 *$" <<<"$screen" || { tmux_history | cat -A >&2; fail "no Error: 53 line"; }
grep -q "^File: BRELVANK.QPL not found *$" <<<"$screen" || { echo "$screen" >&2; fail "no file line"; }
expect_status_zero
expect_same_modes
forget_program_run

# With a picture file too short for its header.
folder="$(make_show_folder bad-picture)"
printf '\xfd\x00\xa0\x00' >"$folder/brelvank.bin"
tmux_start "$(program_command "$folder" "DISPLAY=$DISPLAY"); echo SHELL-BACK"
wait_for_screen "Error: 54" || fail "no 'Error: 54' report"
sleep 0.5
[[ ! -s "$WORK/status" ]] || fail "the report did not wait for a key"
tmux_keys x
wait_for_screen "SHELL-BACK" || fail "a key did not end the report"
expect_status_zero
expect_same_modes
echo PASS
