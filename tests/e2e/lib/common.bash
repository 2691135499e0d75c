# Shared by the end-to-end tests: a private X server, a private tmux server,
# and a folder with the show's data files.
set -euo pipefail

BRELVANK="$(realpath "$1")"
SOURCE_DIR="$(realpath "$2")"
WORK="$(mktemp -d /tmp/brelvank-e2e.XXXXXX)"
TMUX_SOCKET="brelvank-e2e-$$"
XVFB_PID=""
# The display and input libraries keep allocations the leak checker cannot
# name once they are unloaded; the unit tests check leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

cleanup() {
  tmux -L "$TMUX_SOCKET" kill-server 2>/dev/null || true
  if [[ -n "$XVFB_PID" ]]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Xvfb on a free display and exports DISPLAY.
start_xvfb() {
  local n
  for n in $(seq 140 199); do
    [[ -e "/tmp/.X${n}-lock" || -e "/tmp/.X11-unix/X${n}" ]] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local tries
    for tries in $(seq 1 50); do
      if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
        export DISPLAY=":$n"
        return 0
      fi
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  done
  fail "no X server could be started"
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
tmux_screen() { tmux -L "$TMUX_SOCKET" capture-pane -p -t e2e; }
tmux_history() { tmux -L "$TMUX_SOCKET" capture-pane -p -S - -t e2e; }
tmux_keys() { tmux -L "$TMUX_SOCKET" send-keys -t e2e "$@"; }

# Waits until a file exists, up to a number of seconds.
wait_for_file() {
  local file="$1" seconds="$2" i
  for i in $(seq 1 $((seconds * 20))); do
    [[ -s "$file" ]] && return 0
    sleep 0.05
  done
  return 1
}

# Waits until the tmux screen shows a text.
wait_for_screen() {
  local text="$1" seconds="$2" i
  for i in $(seq 1 $((seconds * 20))); do
    tmux_screen | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  echo "--- screen ---" >&2
  tmux_screen >&2
  return 1
}

# Waits for the program's window; prints its id.
wait_for_window() {
  local i id
  for i in $(seq 1 200); do
    id="$(xdotool search --name '^BRELVANK$' 2>/dev/null | head -1 || true)"
    if [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# The command line that runs the program in a folder inside tmux, recording
# the terminal's modes before and after and the program's exit status.
program_command() {
  local folder="$1" environment="${2:-}"
  echo "cd '$folder' && stty -a > '$WORK/modes.before' && $environment '$BRELVANK'; echo \$? > '$WORK/status'; stty -a > '$WORK/modes.after'"
}

expect_same_modes() {
  wait_for_file "$WORK/modes.after" 10 || fail "the shell did not come back after the program"
  diff "$WORK/modes.before" "$WORK/modes.after" >&2 || fail "the terminal's modes changed"
}

expect_status_zero() {
  wait_for_file "$WORK/status" 10 || fail "the program did not end"
  [[ "$(cat "$WORK/status")" == "0" ]] || fail "exit status $(cat "$WORK/status")"
}
