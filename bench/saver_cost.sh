#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What the screen saver program costs under Debian's real XScreenSaver
# daemon, on a 1920x1080 Xvfb screen (the daemon's window is the screen's
# size), beside what the show's own window costs at the same size in the
# same run:
#  - the share of one core of the program and of the X server (from the time
#    the kernel counts them on a processor), the program's wake-ups a second
#    (context switches), peak resident memory and most threads, over SECONDS
#    for each, RUNS times each, alternately;
#  - ten activations in a row (activate, 5 s, -deactivate, which sends
#    SIGTERM): each one's first picture on screen after the program started,
#    its peak memory, and the time from -deactivate to the program's end;
#    afterwards no program of it left and no file of the daemon's user (in
#    its home, in /tmp, in /dev/shm, or a shared memory segment) that was not
#    there before;
#  - the program started by hand with -root: first picture, and SIGTERM to
#    its end.
# With several runs, the lowest, median and highest of each.
#   bash bench/saver_cost.sh <path-to-brelvank> [seconds=10] [runs=3]
# The saver is installed from that program's build (cmake --install into a
# scratch prefix). The daemon runs as nobody when this runs as root. The
# first picture is seen in the X server's own framebuffer (Xvfb -fbdir).
# BRELVANK_SAVER_COST_SHOT=FILE keeps a shot of the screen there when it
# fails.
set -euo pipefail
program="$(realpath "$1")"
seconds="${2:-10}"
runs="${3:-3}"
build="$(dirname "$program")"
root="$(cd "$(dirname "$0")/.." && pwd)"
for tool in Xvfb xdotool xwininfo tmux xscreensaver xscreensaver-command ipcs; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
work="$(mktemp -d /tmp/brelvank-saver-cost.XXXXXX)"
chmod 755 "$work"
xvfb=""
daemon=""
socket="brelvank-saver-cost-$$"
stop_all() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  if [[ -n $daemon ]]; then kill "$daemon" 2>/dev/null || true; wait "$daemon" 2>/dev/null || true; fi
  if [[ -n $xvfb ]]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
}
trap 'stop_all; rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; exit 1; }
saver="$work/prefix/libexec/xscreensaver/brelvank-saver"
mkdir -p "$work/show" "$work/home" "$work/fb"
cp "$root/data/brelvank.bin" "$root/data/brelvank.qpl" "$work/show/"

# A black root, painted again wherever a window goes away.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -fbdir "$work/fb" -br -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.05; done
DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
export DISPLAY
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
# Xvfb draws the pointer into its framebuffer: out of the rows looked at.
xdotool mousemove 1919 0

cpu_ns() { awk '{print $1}' "/proc/$1/schedstat"; }
switches() { awk '$1 ~ /ctxt_switches:/ {n += $2} END {print n}' "/proc/$1/status"; }
status_kb() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status"; }
now_ns() { date +%s%N; }
running() { [[ -r /proc/$1/stat ]] && [[ $(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null) != Z ]]; }

# The screen's pixels, live: the framebuffer file Xvfb keeps (an XWD image).
fb="$work/fb/Xvfb_screen0"
be32() { od -An -tu1 -j "$1" -N4 "$fb" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
header=$(be32 0)
line_bytes=$(be32 48)
colours=$(be32 76)
pixels_at=$((header + colours * 12))
# Whether any pixel of three rows (a quarter, half and three quarters down)
# is lit: red, green or blue, whatever the pixel's unused top byte holds.
screen_lit() {
  local row
  for row in 270 540 810; do
    dd if="$fb" iflag=skip_bytes,count_bytes skip=$((pixels_at + row * line_bytes)) count="$line_bytes" \
      status=none | od -An -v -tu4 | awk '{ for (i = 1; i <= NF; i++) if ($i % 16777216) { lit = 1; exit } } END { exit !lit }' &&
      return 0
  done
  return 1
}
# Waits until the screen is lit; prints the real-time nanoseconds.
wait_lit() {
  local deadline=$((SECONDS + 30))
  until screen_lit; do
    ((SECONDS < deadline)) || { echo "the screen was never lit" >&2; exit 1; }
  done
  now_ns
}
wait_dark() {
  local deadline=$((SECONDS + 30))
  while screen_lit; do
    if ((SECONDS >= deadline)); then
      echo "the screen stayed lit after $1" >&2
      import -window root "${BRELVANK_SAVER_COST_SHOT:-/dev/null}" 2>/dev/null || true
      exit 1
    fi
    sleep 0.02
  done
}

# The daemon, as nobody when this runs as root. Its command for the saver
# notes the moment it starts (a shell that then becomes the program), in the
# daemon's home.
home="$work/home"
user="$(id -un)"
as_user=(env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin)
if [[ $(id -u) == 0 ]]; then
  user=nobody
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${as_user[@]}")
fi
cat >"$home/.xscreensaver" <<END
mode: one
selected: 0
lock: False
splash: False
fade: False
unfade: False
programs: sh -c 'date +%s%N >"\$HOME/.saver-started"; exec $saver -root' \\n
END
[[ $(id -u) == 0 ]] && chown -R nobody:nogroup "$home"
"${as_user[@]}" xscreensaver -no-splash >"$work/xscreensaver.log" 2>&1 &
daemon=$!
command_daemon() { "${as_user[@]}" xscreensaver-command "$@" >>"$work/command.log" 2>&1; }
for _ in $(seq 150); do command_daemon -time && break; sleep 0.2; done
hack_pid() { pgrep -n -f "^$saver( |\$)" || true; }

# What the daemon's user has: files in its home (but the start notes), in
# /tmp and /dev/shm, and shared memory segments (the window's framebuffer is
# one while the program runs).
leftovers() {
  {
    find "$home" -xdev ! -name .saver-started -print 2>/dev/null
    find /tmp /dev/shm -xdev -user "$user" ! -path "$work*" ! -path "/tmp/bash_*" ! -path "/tmp/tmux-*" -print 2>/dev/null
    ipcs -m | awk -v u="$user" 'NR > 3 && $3 == u { print "shm", $2, $3 }'
  } | sort
}

results="$work/results"
: >"$results"

# One activation: the first picture after the program's start, peak memory
# at the end and -deactivate to the program's end. Optionally measures the
# cost over SECONDS first.
activation() {
  local measure="$1" hold="$2" activated pid lit
  rm -f "$home/.saver-started"
  activated=$(now_ns)
  command_daemon -activate
  for _ in $(seq 1000); do pid=$(hack_pid); [[ -n $pid ]] && break; sleep 0.005; done
  [[ -n $pid ]] || { echo "the daemon started no saver" >&2; exit 1; }
  lit=$(wait_lit)
  local first
  first=$(((lit - $(cat "$home/.saver-started")) / 1000000))
  local threads=0 t now
  if [[ $measure == yes ]]; then
    sleep 1
    local p0 s0 w0
    p0=$(cpu_ns "$pid") s0=$(cpu_ns "$xvfb") w0=$(switches "$pid")
    for ((t = 0; t < seconds; ++t)); do
      sleep 1
      now=$(status_kb "$pid" Threads)
      ((now > threads)) && threads=$now
    done
    local p1 s1 w1
    p1=$(cpu_ns "$pid") s1=$(cpu_ns "$xvfb") w1=$(switches "$pid")
    echo "cost|saver|$(awk -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v w=$((w1 - w0)) -v d="$seconds" \
      'BEGIN { printf "%.3f|%.3f|%.1f", 100 * p / 1e9 / d, 100 * s / 1e9 / d, w / d }')|$(status_kb "$pid" VmHWM)|$threads" >>"$results"
  else
    sleep "$hold"
    threads=$(status_kb "$pid" Threads)
  fi
  local peak off ended
  peak=$(status_kb "$pid" VmHWM)
  off=$(now_ns)
  command_daemon -deactivate
  while running "$pid"; do sleep 0.002; done
  ended=$(now_ns)
  echo "activation|$first|$(((lit - activated) / 1000000))|$peak|$threads|$(((ended - off) / 1000000))" >>"$results"
  wait_dark "-deactivate"
}

# The show's own window at 1920x1080, on a terminal of its own as a user
# starts it.
show_window() {
  tmux -L "$socket" -f /dev/null new-session -d -s show -x 100 -y 30 \
    "cd '$work/show' && exec env DISPLAY=$DISPLAY '$program'"
  local pid window=""
  pid="$(tmux -L "$socket" display-message -p -t show '#{pane_pid}')"
  for _ in $(seq 600); do window="$(xdotool search --name '^BRELVANK$' 2>/dev/null | head -1 || true)"; [[ -n $window ]] && break; sleep 0.05; done
  [[ -n $window ]] || { echo "the show opened no window" >&2; exit 1; }
  xdotool windowmove "$window" 0 0 windowsize "$window" 1920 1080
  sleep 2
  local p0 s0 w0 threads=0 t now
  p0=$(cpu_ns "$pid") s0=$(cpu_ns "$xvfb") w0=$(switches "$pid")
  for ((t = 0; t < seconds; ++t)); do
    sleep 1
    now=$(status_kb "$pid" Threads)
    ((now > threads)) && threads=$now
  done
  local p1 s1 w1 size
  p1=$(cpu_ns "$pid") s1=$(cpu_ns "$xvfb") w1=$(switches "$pid")
  size="$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
  echo "cost|show $size|$(awk -v p=$((p1 - p0)) -v s=$((s1 - s0)) -v w=$((w1 - w0)) -v d="$seconds" \
    'BEGIN { printf "%.3f|%.3f|%.1f", 100 * p / 1e9 / d, 100 * s / 1e9 / d, w / d }')|$(status_kb "$pid" VmHWM)|$threads" >>"$results"
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool key a
  while running "$pid"; do sleep 0.05; done
  tmux -L "$socket" kill-server 2>/dev/null || true
  wait_dark "the show's window"
}

# By hand: -root on the bare screen; the first picture after the start and
# SIGTERM to its end.
by_hand() {
  local start pid lit off
  start=$(now_ns)
  XDG_DATA_HOME="$work/none" HOME="$work/none" "$saver" -root </dev/null >/dev/null 2>&1 &
  pid=$!
  lit=$(wait_lit)
  sleep 2
  off=$(now_ns)
  kill -TERM "$pid"
  local status=0
  wait "$pid" || status=$?
  echo "by hand|$(((lit - start) / 1000000))|$((($(now_ns) - off) / 1000000))|$status" >>"$results"
  wait_dark "the saver by hand"
}

before="$(leftovers)"
for ((run = 1; run <= runs; ++run)); do
  activation yes 0
  show_window
done
for ((n = 1; n <= 10; ++n)); do activation no 5; done
sleep 1
after="$(leftovers)"
for ((n = 1; n <= 10; ++n)); do by_hand; done

# The report.
summary() { sort -g | awk '{ v[NR] = $1 } END { if (NR) printf "%s / %s / %s", v[1], v[int((NR + 1) / 2)], v[NR]; else printf "-" }'; }
field() { awk -F'|' -v k="$1" -v n="$2" -v f="$3" '$1 == k && (n == "" || $2 == n) { print $f }' "$results"; }
echo "brelvank-saver under XScreenSaver $(xscreensaver-command -version 2>/dev/null | awk '{ print $2 }' || true) on a 1920x1080 Xvfb screen; $runs runs of ${seconds} s each, lowest / median / highest"
printf '%-22s %24s %24s %20s %20s %10s\n' case "program % of a core" "X server % of a core" "wake-ups/s" "peak RSS kB" threads
for name in saver "show 1920x1080"; do
  printf '%-22s %24s %24s %20s %20s %10s\n' "$name" "$(field cost "$name" 3 | summary)" "$(field cost "$name" 4 | summary)" \
    "$(field cost "$name" 5 | summary)" "$(field cost "$name" 6 | summary)" "$(field cost "$name" 7 | summary)"
done
if ! grep -q '^cost|show 1920x1080|' "$results"; then
  echo "(the show's window did not take 1920x1080: $(grep '^cost|show' "$results" | cut -d'|' -f2 | sort -u | tr '\n' ' '))"
fi
echo "ten activations in a row (activate, 5 s, -deactivate):"
echo "  first picture after the program's start, ms:                          $(awk -F'|' '$1 == "activation" { print $2 }' "$results" | tail -10 | summary)"
echo "  first picture after -activate, ms:                                    $(awk -F'|' '$1 == "activation" { print $3 }' "$results" | tail -10 | summary)"
echo "  -deactivate to the program's end, ms:                                 $(awk -F'|' '$1 == "activation" { print $6 }' "$results" | tail -10 | summary)"
echo "  threads:                                                              $(awk -F'|' '$1 == "activation" { print $5 }' "$results" | tail -10 | summary)"
peaks="$(awk -F'|' '$1 == "activation" { print $4 }' "$results" | tail -10 | tr '\n' ' ')"
echo "  peak RSS kB, first to tenth: $peaks"
read -r first_peak _ <<<"$peaks"
tenth_peak="$(awk '{ print $NF }' <<<"$peaks")"
echo "  tenth minus first: $((tenth_peak - first_peak)) kB"
left="$(pgrep -f "^$saver( |\$)" || true)"
echo "  programs left running: ${left:-none}"
echo "  files or shared memory segments left: $(diff <(echo "$before") <(echo "$after") | grep '^>' | tr '\n' ' ' || true)"
echo "by hand, -root on the bare screen, 10 times:"
echo "  first picture after the start, ms: $(field 'by hand' '' 2 | summary)"
echo "  SIGTERM to the program's end, ms:  $(field 'by hand' '' 3 | summary); status $(field 'by hand' '' 4 | sort -u | tr '\n' ' ')"
echo "(load average at the end: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) processors)"
