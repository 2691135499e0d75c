#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Job control from an interactive shell: a stop (SIGTSTP) gives the terminal
# back before the program stops, and `fg` puts raw input back; a show started
# in the background never changes the terminal's modes and runs in its
# window with keys from the window.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/process.bash"

start_xvfb
folder="$(make_show_folder)"

# A shell with job control and without line editing of its own, which would
# change the modes while it reads a line.
tmux -L "$TMUX_SOCKET" -f /dev/null new-session -d -s e2e -x 100 -y 30 "PS1='$ ' exec bash --norc --noprofile --noediting -i"
tty="$(tmux -L "$TMUX_SOCKET" display-message -p -t e2e '#{pane_tty}')"
wait_for_screen '$' || fail "the shell did not start"
modes() { stty -F "$tty" -g; }
shell_modes="$(modes)"

tmux_keys "cd '$folder' && DISPLAY=$DISPLAY '$BRELVANK'" Enter
window="$(wait_for_window)" || { tmux_screen >&2; fail "no window appeared"; }
pid="$(xdotool getwindowpid "$window")"
sleep 0.3
raw_modes="$(modes)"
[[ "$raw_modes" != "$shell_modes" ]] || fail "the terminal is not in raw mode while the show runs"

kill -TSTP "$pid"
wait_for_screen "Stopped" || fail "SIGTSTP did not stop the program"
[[ "$(modes)" == "$shell_modes" ]] || fail "the terminal was not given back before the stop"
tmux_keys "fg" Enter
deadline=$((SECONDS + WAIT_SECONDS))
until [[ "$(modes)" == "$raw_modes" ]] || ((SECONDS >= deadline)); do sleep 0.05; done
[[ "$(modes)" == "$raw_modes" ]] || fail "raw mode was not put back after fg"
tmux_keys x
deadline=$((SECONDS + WAIT_SECONDS))
while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.05; done
# The status of the job brought back with fg.
tmux_keys "echo status=\$?" Enter
wait_for_screen "status=0" || { tmux_screen >&2; ps -o pid,stat,cmd -p "$pid" >&2; fail "a key on the terminal did not end the show after fg"; }
[[ "$(modes)" == "$shell_modes" ]] || fail "the terminal's modes changed after the show"

# Started in the background: it runs, leaves the modes alone, takes the
# window's keys.
tmux_keys "clear; DISPLAY=$DISPLAY '$BRELVANK' & " Enter
window="$(wait_for_window)" || { tmux_screen >&2; fail "no window in the background"; }
pid="$(xdotool getwindowpid "$window")"
sleep 1
[[ "$(ps -o stat= -p "$pid")" != T* ]] || { tmux_screen >&2; fail "the background show stopped"; }
[[ "$(modes)" == "$shell_modes" ]] || fail "the background show changed the terminal's modes"
xdotool windowfocus --sync "$window" 2>/dev/null || true
# Through the focus: a key sent to the window itself fails when the window
# has gone by the time of its release.
xdotool key a
tmux_keys "wait \$!; echo background=\$?" Enter
wait_for_screen "background=0" || fail "a key in the window did not end the background show"
[[ "$(modes)" == "$shell_modes" ]] || fail "the terminal's modes changed after the background show"
echo PASS
