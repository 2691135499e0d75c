# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by the end-to-end tests: a private X server, a private tmux server,
# a folder with the show's data files, the program run with its id recorded,
# and the check of typed keys against the codes they give. Every process a
# test starts is ended by the id recorded when it started.
set -euo pipefail

BRELVANK="$(realpath "$1")"
SOURCE_DIR="$(realpath "$2")"
WORK="$(mktemp -d /tmp/brelvank-e2e.XXXXXX)"
# A socket name of its own for every tmux server this test starts (see
# tmux_stop).
TMUX_RUNS=0
TMUX_SOCKET="brelvank-e2e-$$-$TMUX_RUNS"
XVFB_PID=""
XVFB_STARTS=0
# How long a test waits for something to appear: a window, a file, a line on
# the screen. A sanitizer build started on a busy machine takes seconds where
# an idle one takes a fraction; a wait that runs out is a failure, so it is
# generous. What a test asserts about speed is a bound of its own, generous
# too; the real figures come from the tools under bench/.
WAIT_SECONDS=30
# The display and input libraries keep allocations the leak checker cannot
# name once they are unloaded; the unit tests check leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Processes a test started in the background, ended by their ids at exit.
STARTED_PIDS=()

# Ends a process this test started, by its id, and waits for it.
stop_pid() {
  local pid="$1"
  [[ -n "$pid" ]] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

cleanup() {
  tmux_stop
  local pid
  for pid in "${STARTED_PIDS[@]}"; do stop_pid "$pid"; done
  stop_xvfb
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts this test's X server, with a screen of SIZE (1280x1024 unless
# given), on a display number the server picks and reports itself, so that
# no other test on the machine takes the same one; exports DISPLAY and sets
# XVFB_PID. A server of this test that still runs is kept. Xvfb otherwise
# resets itself whenever its last client disconnects, and a program that
# connects during the reset is dropped without a word (SDL then finds no
# video): -noreset. The server is ready once xdpyinfo has answered.
start_xvfb() {
  local size="${1:-1280x1024}" number
  if [[ -n $XVFB_PID ]] && kill -0 "$XVFB_PID" 2>/dev/null; then return 0; fi
  XVFB_STARTS=$((XVFB_STARTS + 1))
  number="$WORK/xvfb.$XVFB_STARTS.display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$number" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local deadline=$((SECONDS + WAIT_SECONDS))
  while ((SECONDS < deadline)); do
    if [[ -s $number ]]; then
      DISPLAY=":$(tr -d '[:space:]' <"$number")"
      export DISPLAY
      xdpyinfo >/dev/null 2>&1 && return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  fail "no X server could be started: $(cat "$WORK/xvfb.log")"
}

# Ends this test's X server, if one runs, and waits for it.
stop_xvfb() {
  stop_pid "$XVFB_PID"
  XVFB_PID=""
}

# A folder holding the two data files (or only those named).
make_show_folder() {
  local folder="$WORK/${1:-show}"
  mkdir -p "$folder"
  cp "$SOURCE_DIR/data/brelvank.bin" "$SOURCE_DIR/data/brelvank.qpl" "$folder/"
  echo "$folder"
}

# Runs a shell command line in a new tmux session of 100x30 on a real
# terminal. The shell stays on afterwards, so that nothing tmux prints about
# its end moves the screen.
tmux_start() {
  tmux -L "$TMUX_SOCKET" -f /dev/null new-session -d -s e2e -x 100 -y 30 "$1; exec sleep 600"
}
# Ends this test's tmux server and waits until it has gone; the next session
# gets a server on a new socket. A new session on the socket of a server
# that is still going away can reach that server ("server exited
# unexpectedly").
tmux_stop() {
  local pid
  pid="$(tmux -L "$TMUX_SOCKET" display-message -p '#{pid}' 2>/dev/null || true)"
  tmux -L "$TMUX_SOCKET" kill-server 2>/dev/null || true
  if [[ -n $pid ]]; then
    local deadline=$((SECONDS + WAIT_SECONDS))
    while kill -0 "$pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.02; done
  fi
  TMUX_RUNS=$((TMUX_RUNS + 1))
  TMUX_SOCKET="brelvank-e2e-$$-$TMUX_RUNS"
}
tmux_screen() { tmux -L "$TMUX_SOCKET" capture-pane -p -t e2e; }
tmux_history() { tmux -L "$TMUX_SOCKET" capture-pane -p -S - -t e2e; }
tmux_keys() { tmux -L "$TMUX_SOCKET" send-keys -t e2e "$@"; }

# Waits until a file is there and not empty, up to SECONDS (WAIT_SECONDS
# unless given).
wait_for_file() {
  local file="$1" deadline=$((SECONDS + ${2:-$WAIT_SECONDS}))
  until [[ -s "$file" ]]; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

# Waits until the tmux screen shows a text, up to SECONDS (WAIT_SECONDS
# unless given).
wait_for_screen() {
  local text="$1" deadline=$((SECONDS + ${2:-$WAIT_SECONDS}))
  until tmux_screen | grep -qF -- "$text"; do
    if ((SECONDS >= deadline)); then
      echo "--- screen ---" >&2
      tmux_screen >&2
      return 1
    fi
    sleep 0.05
  done
}

# Waits for a window titled NAME (the program's, BRELVANK, unless given), up
# to WAIT_SECONDS; prints its id.
wait_for_window() {
  local name="${1:-BRELVANK}" id deadline=$((SECONDS + WAIT_SECONDS))
  while ((SECONDS < deadline)); do
    id="$(xdotool search --name "^$name\$" 2>/dev/null | head -1 || true)"
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# The command line that runs the program in a folder inside tmux, recording
# the terminal's modes before and after, the program's id and its exit status.
program_command() {
  local folder="$1" environment="${2:-}"
  echo "cd '$folder' && stty -a > '$WORK/modes.before' && $environment sh -c 'echo \$\$ > \"\$0\"; exec \"\$1\"' '$WORK/program.pid' '$BRELVANK'; echo \$? > '$WORK/status'; stty -a > '$WORK/modes.after'"
}

# Sends a signal to the program that program_command started, by its id.
signal_program() {
  local signal="$1"
  wait_for_file "$WORK/program.pid" || fail "the program's id was not recorded"
  kill "-$signal" "$(cat "$WORK/program.pid")" || fail "the program was not running"
}

# Forgets one run of program_command, for the next, in a new tmux server.
forget_program_run() {
  tmux_stop
  rm -f "$WORK/status" "$WORK/modes.before" "$WORK/modes.after" "$WORK/program.pid"
}

expect_same_modes() {
  wait_for_file "$WORK/modes.after" || fail "the shell did not come back after the program"
  diff "$WORK/modes.before" "$WORK/modes.after" >&2 || fail "the terminal's modes changed"
}

expect_status_zero() {
  wait_for_file "$WORK/status" || fail "the program did not end"
  [[ "$(cat "$WORK/status")" == "0" ]] || fail "exit status $(cat "$WORK/status")"
}

# Presses keys in the focused X window with xdotool: MOD+MOD+KEY holds the
# modifiers around the key, in order.
xdotool_keys() {
  local -a modifiers=() command=()
  IFS=+ read -ra modifiers <<<"$1"
  local key="${modifiers[-1]}" m i
  unset 'modifiers[-1]'
  for m in "${modifiers[@]}"; do command+=(keydown "$m"); done
  command+=(key "$key")
  for ((i = ${#modifiers[@]} - 1; i >= 0; i--)); do command+=(keyup "${modifiers[i]}"); done
  xdotool "${command[@]}"
}

# The key driver's lines of one kind ("codes" or "words") after line MARK.
driver_lines() {
  tail -n +"$(($2 + 1))" "$KEYS_OUT" | sed -n "s/^$1://p" | tr -d '\r\n'
}

# Types KEYS with send_keys (which the test defines: xdotool_keys, tmux_keys)
# and checks the codes, and the key words when given, that the key driver
# writes to KEYS_OUT for them.
expect_keys() {
  local keys="$1" codes="$2" words="${3-}" mark got
  mark=$(wc -l <"$KEYS_OUT")
  send_keys "$keys"
  local deadline=$((SECONDS + WAIT_SECONDS))
  while ((SECONDS < deadline)); do
    got="$(driver_lines codes "$mark")"
    [[ ${#got} -ge ${#codes} ]] && break
    sleep 0.05
  done
  # Codes beyond the expected ones, if any, would come with the same key.
  sleep 0.1
  got="$(driver_lines codes "$mark")"
  [[ "$got" == "$codes" ]] || fail "$keys: codes '$got', expected '$codes'"
  if [[ -n "$words" ]]; then
    got="$(driver_lines words "$mark")"
    [[ "$got" == "$words" ]] || fail "$keys: key words '$got', expected '$words'"
  fi
}

# Crops the 4:3 picture out of a shot (BASE.png) as the window letterboxes it
# and takes the centre of every picture pixel: BASE.ppm, 320x200 pixels
# comparable with the window driver's expected picture, or SIZE (640x400 for
# the text screen's pixels).
sample_picture() {
  local w h dw dh dx dy size="${2:-320x200}"
  read -r w h < <(identify -format '%w %h\n' "$1.png")
  if ((w * 3 > h * 4)); then
    dh=$h dw=$(((h * 8 + 3) / 6)) dy=0
    dx=$(((w - dw) / 2))
  else
    dw=$w dh=$(((w * 3 + 2) / 4)) dx=0
    dy=$(((h - dh) / 2))
  fi
  convert "$1.png" -crop "${dw}x${dh}+${dx}+${dy}" +repage -sample "$size!" "$1.ppm"
}
