#!/usr/bin/env bash
# The whole program's share of one core while the show runs in a real window
# under Xvfb, and the X server's beside it.
#   bash bench/window_cpu.sh <path-to-brelvank> [seconds=30]
# BRELVANK_ENV adds settings to the program's environment, for instance
# SDL_RENDER_DRIVER=software.
set -euo pipefail
program="$(realpath "$1")"
seconds="${2:-30}"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
socket="brelvank-cpu-$$"
# A display number the server picks and reports itself.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
display=":$(tr -d '[:space:]' <"$work/display")"
cp "$root/data/brelvank.bin" "$root/data/brelvank.qpl" "$work/"
tmux -L "$socket" -f /dev/null new-session -d -x 100 -y 30 \
  "cd '$work' && DISPLAY=$display ${BRELVANK_ENV:-} sh -c 'echo \$\$ > pid; exec \"\$0\"' '$program'; exec sleep 60"
sleep 3
pid="$(cat "$work/pid")"
ticks_per_second="$(getconf CLK_TCK)"
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
program_before="$(cpu_ticks "$pid")"
server_before="$(cpu_ticks "$xvfb")"
sleep "$seconds"
program_after="$(cpu_ticks "$pid")"
server_after="$(cpu_ticks "$xvfb")"
awk -v p=$((program_after - program_before)) -v s=$((server_after - server_before)) -v t="$ticks_per_second" -v d="$seconds" \
  'BEGIN { printf "program   %.2f%% of one core over %d s\nX server  %.2f%% of one core\n", 100 * p / t / d, d, 100 * s / t / d }'
