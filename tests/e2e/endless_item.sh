#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A palette list of one endless item (a sparse file of 4 GB) is read without
# leaving the program deaf: a termination signal during the reading ends it
# at once, through the end sequence, with standard input a terminal or
# redirected; so does the window's close button, with status 0.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/process.bash"

start_xvfb
folder="$(make_show_folder)"
truncate -s 4G "$folder/brelvank.qpl"

for redirection in "" "</dev/null"; do
  for signal in TERM INT; do
    what="SIG$signal while reading${redirection:+ with $redirection}"
    next_run
    tmux_start "$(program_with_pid "$folder" "DISPLAY=$DISPLAY" "$redirection")"
    wait_for_window >/dev/null || { tmux_screen >&2; fail "$what: no window appeared"; }
    sleep 0.5
    [[ ! -s "$WORK/status" ]] || fail "$what: the program ended before the signal"
    pid="$(program_pid)"
    kill -s "$signal" "$pid"
    elapsed="$(wait_until_gone "$pid" "$WAIT_SECONDS")" || fail "$what: the program did not end"
    echo "$what: ended ${elapsed} ms after the signal"
    expect_status $((128 + $(kill -l "$signal"))) "$what"
    # Deaf, it took tens of seconds. The bound allows for the test build's
    # checks on a busy machine; bench/window_pace_measure times a Release build.
    ((elapsed < 2000)) || fail "$what: the program took ${elapsed} ms to end"
    expect_same_modes
  done
done
close_button="$(dirname "$BRELVANK")/tests/close_button"
[[ -x "$close_button" ]] || fail "no close_button driver at $close_button"
next_run
tmux_start "$(program_with_pid "$folder" "DISPLAY=$DISPLAY")"
window="$(wait_for_window)" || fail "close button: no window appeared"
sleep 0.5
pid="$(program_pid)"
"$close_button" "$window"
elapsed="$(wait_until_gone "$pid" "$WAIT_SECONDS")" || fail "close button while reading: the program did not end"
echo "close button while reading: ended ${elapsed} ms after the press"
expect_status 0 "close button while reading"
((elapsed < 2000)) || fail "close button while reading: the program took ${elapsed} ms to end"
expect_same_modes
echo PASS
