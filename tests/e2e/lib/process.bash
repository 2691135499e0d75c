# SPDX-License-Identifier: GPL-2.0-or-later
# For the tests of the program's ways out, after common.bash: the program run
# in tmux through a shell that notes its process id, so that signals go to it
# alone, with redirections of its own.

# The command line: the folder, settings for the environment, redirections.
program_with_pid() {
  local folder="$1" environment="${2:-}" redirections="${3:-}"
  echo "cd '$folder' && ulimit -c 0 && stty -a > '$WORK/modes.before' && $environment sh -c 'echo \$\$ > \"$WORK/pid\"; exec \"$BRELVANK\"' $redirections; echo \$? > '$WORK/status'; stty -a > '$WORK/modes.after'"
}

program_pid() {
  wait_for_file "$WORK/pid" 10 || fail "the program did not start"
  cat "$WORK/pid"
}

# Ready for the next run in a new tmux session.
next_run() {
  tmux -L "$TMUX_SOCKET" kill-server 2>/dev/null || true
  rm -f "$WORK/status" "$WORK/modes.before" "$WORK/modes.after" "$WORK/pid"
}

expect_status() {
  local expected="$1" what="$2"
  wait_for_file "$WORK/status" 10 || fail "$what: the program did not end"
  [[ "$(cat "$WORK/status")" == "$expected" ]] || fail "$what: exit status $(cat "$WORK/status"), expected $expected"
}

# Whether tmux shows the pane's cursor.
expect_cursor_shown() {
  [[ "$(tmux -L "$TMUX_SOCKET" display-message -p -t e2e '#{cursor_flag}')" == "1" ]] || fail "$1: the cursor stays hidden"
}

# Milliseconds since the epoch.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Waits until a process has gone, polling every 5 ms; prints the milliseconds
# it took.
wait_until_gone() {
  local pid="$1" seconds="$2" start i
  start=$(now_ms)
  for i in $(seq 1 $((seconds * 200))); do
    kill -0 "$pid" 2>/dev/null || { echo $(($(now_ms) - start)); return 0; }
    sleep 0.005
  done
  return 1
}

# An X server on a display number it picks itself, so that no other test on
# the machine can take the same one; exports DISPLAY, sets XVFB_PID.
start_own_xvfb() {
  local number="$WORK/display.$RANDOM" i
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for i in $(seq 1 100); do
    [[ -s "$number" ]] && break
    sleep 0.05
  done
  [[ -s "$number" ]] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$(tr -d '[:space:]' <"$number")"
}
