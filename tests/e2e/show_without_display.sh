#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Without any display: the five lines of the display report, and one key
# ends the program. With standard output redirected, the same lines as
# bytes in the file, CR LF, and no terminal control bytes.
source "$(dirname "$0")/lib/common.bash"

folder="$(make_show_folder)"
no_display="env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"
tmux_start "$(program_command "$folder" "$no_display"); echo SHELL-BACK"
wait_for_screen "Any key to continue.." || fail "no display report"
screen="$(tmux_screen)"
expected=$'VGA not found.\n\nKelvaro of VOLMERANTIS greats you\n\nAny key to continue..'
[[ "$(head -5 <<<"$screen" | sed 's/ *$//')" == "$expected" ]] || { echo "$screen" >&2; fail "the report's lines differ"; }
sleep 0.5
[[ ! -s "$WORK/status" ]] || fail "the report did not wait for a key"
tmux_keys q
wait_for_screen "SHELL-BACK" || fail "one key did not end the program"
expect_status_zero
expect_same_modes

# Standard output redirected to a file; standard input empty.
(cd "$folder" && $no_display "$BRELVANK" >"$WORK/output" </dev/null) || fail "status $?"
printf 'VGA not found.\r\n\r\nKelvaro of VOLMERANTIS greats you\r\n\r\nAny key to continue..\r\n' >"$WORK/expected"
cmp "$WORK/output" "$WORK/expected" || { od -c "$WORK/output" >&2; fail "the redirected bytes differ"; }

# A missing palette list file with a display and output redirected. An
# empty file on standard input is a redirected input whatever the other
# descriptors are (the null device there, with no terminal anywhere, would
# make the window the console).
start_xvfb
rm "$folder/brelvank.qpl"
: >"$WORK/empty-input"
(cd "$folder" && "$BRELVANK" >"$WORK/output" <"$WORK/empty-input") || fail "status $?"
printf 'Error: 53 \r\nFile: BRELVANK.QPL not found\r\n' >"$WORK/expected"
cmp "$WORK/output" "$WORK/expected" || { od -c "$WORK/output" >&2; fail "the redirected bytes differ"; }
echo PASS
