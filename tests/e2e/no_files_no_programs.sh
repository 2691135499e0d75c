#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The program writes no file and starts no program, its libraries included:
# a run in a real window, traced with strace, with an empty home folder and
# no session bus named.
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/process.bash"

command -v strace >/dev/null || fail "strace is not installed"
start_xvfb
folder="$(make_show_folder)"
home="$WORK/home"
mkdir -p "$home"
trace="$WORK/trace"

# Standard input stays open and quiet, so the show runs until the signal.
mkfifo "$WORK/input"
exec 4<>"$WORK/input"
# shellcheck disable=SC2016 # the inner shell expands them
env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR HOME="$home" XDG_CACHE_HOME="$home/.cache" \
  strace -f -qq -o "$trace" -e trace=openat,open,creat,mkdir,mkdirat,rename,renameat,renameat2,execve \
  sh -c 'echo $$ >"$1"; cd "$2" && exec "$3"' sh "$WORK/pid" "$folder" "$BRELVANK" <"$WORK/input" &
tracer=$!
wait_for_window >/dev/null || fail "no window appeared"
sleep 2
kill -TERM "$(cat "$WORK/pid")"
wait "$tracer" || true

[[ -s "$trace" ]] || fail "no trace"
# What the program did, from the shell's exec of it on.
awk -v program="execve(\"$BRELVANK\"" 'index($0, program) { on = 1; next } on' "$trace" >"$trace.program"
[[ -s "$trace.program" ]] || fail "the program's exec is not in the trace"
if grep 'execve(' "$trace.program" >&2; then fail "a program was started"; fi
if grep -E 'open(at)?\(.*(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC)' "$trace.program" | grep -v ' = -1 ' | grep -v '"/dev/' >&2; then
  fail "a file was opened for writing"
fi
if grep -E '(creat|mkdir(at)?|rename(at2?)?)\(' "$trace.program" >&2; then fail "a file or folder was made or renamed"; fi
[[ -z "$(find "$home" -mindepth 1 -print -quit)" ]] || { find "$home" >&2; fail "files appeared in the home folder"; }
echo PASS
