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
  wait_for_file "$WORK/pid" || fail "the program did not start"
  cat "$WORK/pid"
}

# Ready for the next run, in a new tmux server.
next_run() {
  tmux_stop
  rm -f "$WORK/status" "$WORK/modes.before" "$WORK/modes.after" "$WORK/pid"
}

expect_status() {
  local expected="$1" what="$2"
  wait_for_file "$WORK/status" || fail "$what: the program did not end"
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
  local pid="$1" seconds="$2" start
  start=$(now_ms)
  while kill -0 "$pid" 2>/dev/null; do
    (($(now_ms) - start < seconds * 1000)) || return 1
    sleep 0.005
  done
  echo $(($(now_ms) - start))
}

