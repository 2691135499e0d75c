#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# With standard output a pipe nobody reads that is already full, the program
# is held up by its first printed byte; a termination signal still ends it
# at once through its end sequence: status 128 + signal, the terminal of its
# input given back. Once with a display and the report of a missing list
# (printed after the window has gone), once without a display and its
# greeting.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/process.bash"

# A named pipe filled to its capacity and held open by a process that never
# reads it: every byte written to it from now on waits. Its name in PIPE.
PIPES=0
make_full_pipe() {
  PIPES=$((PIPES + 1))
  PIPE="$WORK/full.$PIPES"
  mkfifo "$PIPE"
  # Opened for reading and writing at once, so that the open never waits for
  # another end; the holder says when the pipe is full.
  perl -e '
    use Fcntl;
    sysopen(my $f, $ARGV[0], O_RDWR | O_NONBLOCK) or die "open: $!";
    my $size = fcntl($f, 1032, 0) or die "size: $!";  # F_GETPIPE_SZ
    my $left = $size;
    while ($left > 0) {
      my $n = syswrite($f, "x" x $left) // die "fill: $!";
      $left -= $n;
    }
    die "not full\n" if defined syswrite($f, "x");
    open(my $told, ">", $ARGV[1]) or die "tell: $!";
    print $told "full\n";
    close $told;
    sleep 600;
  ' "$PIPE" "$PIPE.full" >/dev/null 2>"$PIPE.log" &
  STARTED_PIDS+=($!)
  wait_for_file "$PIPE.full" 10 || fail "the pipe could not be filled: $(cat "$PIPE.log")"
}

# Waits until the program has put the pane's terminal in raw mode: its start
# is done, and what it prints follows within a fraction of a second.
wait_for_raw_terminal() {
  local tty
  tty="$(tmux -L "$TMUX_SOCKET" display-message -p -t e2e '#{pane_tty}')"
  for _ in $(seq 1 200); do
    stty -F "$tty" -a 2>/dev/null | grep -qw -- -icanon && return 0
    sleep 0.05
  done
  return 1
}

# Sends a signal to the program held up by the pipe and checks the way out.
# By itself the program would have ended (or read the key it was given) at
# once, so running a second after its start it is held up by its output.
signal_held_program() {
  local signal="$1" what="$2" pid took waiting
  pid="$(program_pid)"
  wait_for_raw_terminal || fail "$what: the program did not take its terminal"
  sleep 1
  [[ ! -s "$WORK/status" ]] || fail "$what: ended by itself with status $(cat "$WORK/status"), not held up by the pipe"
  waiting="$(cat "/proc/$pid/wchan" 2>/dev/null || true)"
  kill -s "$signal" "$pid"
  if ! took="$(wait_until_gone "$pid" 2)"; then
    # Nothing else would end it.
    kill -s KILL "$pid"
    fail "$what: SIG$signal did not end the program within 2 s (it waited in ${waiting:-?})"
  fi
  echo "$what: SIG$signal ended the program in ${took} ms (it waited in ${waiting:-?})"
  expect_status $((128 + $(kill -l "$signal"))) "$what: SIG$signal"
  expect_same_modes
}

start_xvfb
missing="$(make_show_folder missing-list)"
rm "$missing/brelvank.qpl"

# The report of the missing list would end the program at once.
for signal in TERM HUP INT QUIT USR1 PIPE RTMIN; do
  next_run
  make_full_pipe
  tmux_start "$(program_with_pid "$missing" "DISPLAY=$DISPLAY" ">'$PIPE'")"
  signal_held_program "$signal" "report"
done

# Without a display: the greeting's key is typed beforehand, so only the
# output can keep the program from ending.
folder="$(make_show_folder)"
for signal in TERM HUP; do
  next_run
  make_full_pipe
  tmux_start "$(program_with_pid "$folder" "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER" ">'$PIPE'")"
  wait_for_raw_terminal || fail "greeting: the program did not take its terminal"
  tmux_keys x
  signal_held_program "$signal" "greeting"
done
echo PASS
