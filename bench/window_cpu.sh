#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The whole program in a real window under Xvfb, in three cases: the default
# window (1280x960 on a 1280x1024 screen), a 2560x1920 window (a HiDPI or 4K
# screen's worth of pixels) and the default window after F2 was pressed 40
# times (the palette then changes faster than the display refreshes). For
# each: the program's share of one core and the X server's (from the time
# the kernel counts them on a processor), the program's wake-ups a second
# (its context switches), peak resident memory and most threads, start to
# the window mapped and to the first picture on screen, and a key to the
# window gone; with several runs, the lowest, median and highest of each.
#   bash bench/window_cpu.sh <path-to-brelvank> [seconds=20] [runs=1]
# BRELVANK_ENV adds settings to the program's environment, for instance
# SDL_RENDER_DRIVER=software. Needs Xvfb, xdotool and bench/window_watch
# (built beside the program when libx11-dev is there).
set -euo pipefail
program="$(realpath "$1")"
seconds="${2:-20}"
runs="${3:-1}"
root="$(cd "$(dirname "$0")/.." && pwd)"
watch="$(dirname "$program")/bench/window_watch"
[[ -x $watch ]] || { echo "no $watch (build the benchmarks with libx11-dev installed)" >&2; exit 1; }
work="$(mktemp -d)"
# A tmux server of its own for every case: a new session on the socket of
# a server that is still going away can reach that server.
cases=0
socket="brelvank-cpu-$$-$cases"
xvfb=""
pid=""
stop() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  if [[ -n $xvfb ]]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  pid=""
  xvfb=""
}
trap 'stop; rm -rf "$work"' EXIT
cp "$root/data/brelvank.bin" "$root/data/brelvank.qpl" "$work/"
# Nanoseconds on a processor, and context switches, of a process.
cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }
switches() { awk '$1 ~ /ctxt_switches:/ {n += $2} END {print n}' "/proc/$1/status"; }
status_kb() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status"; }
ms_between() { if [[ -n $1 && -n $2 ]]; then echo "$((($2 - $1) / 1000000)) ms"; else echo "-"; fi; }
results="$work/results"

printf '%-22s %9s %9s %9s %8s %8s %10s %11s %9s\n' case program "X server" "wakes/s" "peak RSS" threads \
  "to window" "to picture" "key->gone"

# run_case NAME SCREEN [WIDTH HEIGHT] [F2-PRESSES]
run_case() {
  local name="$1" screen="$2" size="$3" presses="$4"
  rm -f "$work/display" "$work/shown" "$work/gone"
  cases=$((cases + 1))
  socket="brelvank-cpu-$$-$cases"
  # Without -noreset Xvfb resets whenever its last client disconnects, and
  # drops a client that connects meanwhile.
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
  DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
  export DISPLAY
  "$watch" shown BRELVANK >"$work/shown" &
  local watcher=$!
  sleep 0.2
  local start
  start=$(date +%s%N)
  # On a terminal of its own, as a user starts it.
  tmux -L "$socket" -f /dev/null new-session -d -s show -x 100 -y 30 \
    "cd '$work' && exec env DISPLAY=$DISPLAY ${BRELVANK_ENV:-} '$program'"
  # The pane's process becomes the program itself (exec), so this is its id.
  pid="$(tmux -L "$socket" display-message -p -t show '#{pane_pid}')"
  for _ in $(seq 200); do grep -q picture "$work/shown" 2>/dev/null && break; sleep 0.05; done
  kill "$watcher" 2>/dev/null || true
  local mapped picture window
  mapped=$(awk '$1 == "mapped" {print $2}' "$work/shown")
  picture=$(awk '$1 == "picture" {print $2}' "$work/shown")
  window="$(xdotool search --name '^BRELVANK$' | head -1 || true)"
  [[ -n $window ]] || { echo "$name: no window" >&2; stop; return; }
  if [[ -n $size ]]; then
    local width height
    read -r width height <<<"$size"
    xdotool windowsize "$window" "$width" "$height"
    sleep 1
  fi
  xdotool windowfocus "$window" 2>/dev/null || true
  if ((presses > 0)); then
    # shellcheck disable=SC2046
    xdotool key --delay 20 $(printf 'F2 %.0s' $(seq "$presses"))
  fi
  sleep 1
  local program_before server_before switches_before threads=0 t
  program_before=$(cpu_ns "$pid")
  server_before=$(cpu_ns "$xvfb")
  switches_before=$(switches "$pid")
  for ((t = 0; t < seconds; ++t)); do
    sleep 1
    local now
    now=$(status_kb "$pid" Threads)
    ((now > threads)) && threads=$now
  done
  local program_after server_after switches_after peak
  program_after=$(cpu_ns "$pid")
  server_after=$(cpu_ns "$xvfb")
  switches_after=$(switches "$pid")
  peak=$(status_kb "$pid" VmHWM)
  "$watch" gone BRELVANK >"$work/gone" &
  watcher=$!
  sleep 0.2
  local key_at
  key_at=$(date +%s%N)
  xdotool key a
  wait "$watcher" || true
  while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
  pid=""
  local gone
  gone=$(awk '$1 == "gone" {print $2}' "$work/gone")
  awk -v name="$name" -v p=$((program_after - program_before)) -v s=$((server_after - server_before)) \
    -v w=$((switches_after - switches_before)) -v d="$seconds" -v rss="$peak" -v threads="$threads" \
    -v to_window="$(ms_between "$start" "$mapped")" -v to_picture="$(ms_between "$start" "$picture")" \
    -v to_gone="$(ms_between "$key_at" "$gone")" -v results="$results" \
    'BEGIN {
      printf "%-22s %8.3f%% %8.3f%% %9.1f %5.1f MB %8d %10s %11s %9s\n", name, 100 * p / 1e9 / d, 100 * s / 1e9 / d, w / d, rss / 1024, threads, to_window, to_picture, to_gone
      gone = to_gone; sub(/ ms/, "", gone)
      printf "%s|%.3f|%.3f|%.1f|%s\n", name, 100 * p / 1e9 / d, 100 * s / 1e9 / d, w / d, gone >> results
    }'
  stop
}

for ((run = 1; run <= runs; ++run)); do
  run_case "default 1280x960" 1280x1024 "" 0
  run_case "window 2560x1920" 2600x2000 "2560 1920" 0
  run_case "F2 pressed 40 times" 1280x1024 "" 40
done
echo "(each over ${seconds} s; the X server is Xvfb, the same machine; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg))"
if ((runs > 1)); then
  echo "over $runs runs, lowest / median / highest:"
  printf '%-22s %26s %26s %26s %26s\n' case program "X server" "wakes/s" "key->gone ms"
  for name in "default 1280x960" "window 2560x1920" "F2 pressed 40 times"; do
    line="$name"
    for field in 2 3 4 5; do
      line+="|$(awk -F'|' -v n="$name" -v f="$field" '$1 == n && $f != "-" {print $f}' "$results" | sort -g |
        awk '{v[NR] = $1} END {if (NR) printf "%s / %s / %s", v[1], v[int((NR + 1) / 2)], v[NR]; else printf "-"}')"
    done
    awk -F'|' '{printf "%-22s %26s %26s %26s %26s\n", $1, $2, $3, $4, $5}' <<<"$line"
  done
fi
