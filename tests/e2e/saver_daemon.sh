#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The screen saver program under Debian's real XScreenSaver daemon, on a
# private X server: installed (cmake --install into a scratch prefix), named
# in the ~/.xscreensaver of a scratch home, the daemon run as an unprivileged
# user (it starts no program as root), activated with xscreensaver-command:
# the screen shows the show's picture through its palette and its running
# light; -deactivate ends the program within a second and leaves none of it
# running.
# Usage: bash saver_daemon.sh PATH-TO-BRELVANK SOURCE-DIR
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/saver.bash"

if ! command -v xscreensaver >/dev/null || ! command -v xscreensaver-command >/dev/null; then
  bash "$SOURCE_DIR/tools/install-dependencies.sh" tests >"$WORK/install-dependencies.log" 2>&1 ||
    fail "xscreensaver could not be installed: $(tail -5 "$WORK/install-dependencies.log")"
fi

start_xvfb
shipped="$(make_show_folder shipped)"
expected_picture "$shipped" "$WORK/shipped"

# Installed where the user can read and run it.
chmod 755 "$WORK"
cmake --install "$(dirname "$BRELVANK")" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$WORK/install.log")"
installed="$WORK/prefix/libexec/xscreensaver/brelvank-saver"
[[ -x $installed ]] || fail "no saver installed at $installed"

# The daemon's user: nobody when the test runs as root, the test's own user
# otherwise, with a home of its own.
home="$WORK/home"
mkdir -p "$home"
as_user=(env -i HOME="$home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin ASAN_OPTIONS="$ASAN_OPTIONS")
if [[ $(id -u) == 0 ]]; then
  chown nobody:nogroup "$home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${as_user[@]}")
fi
cat >"$home/.xscreensaver" <<END
mode: one
selected: 0
lock: False
splash: False
fade: False
unfade: False
programs: $installed -root \\n
END
[[ $(id -u) == 0 ]] && chown nobody:nogroup "$home/.xscreensaver"

"${as_user[@]}" xscreensaver -no-splash >"$WORK/xscreensaver.log" 2>&1 &
STARTED_PIDS+=($!)
command_daemon() { "${as_user[@]}" xscreensaver-command "$@" >>"$WORK/command.log" 2>&1; }

# Activated as soon as the daemon answers.
deadline=$((SECONDS + WAIT_SECONDS))
until command_daemon -activate; do
  ((SECONDS < deadline)) || fail "the daemon never answered: $(cat "$WORK/xscreensaver.log")"
  sleep 0.2
done
hack=""
until hack="$(pgrep -n -f "^$installed( |\$)")"; do
  ((SECONDS < deadline)) || fail "the daemon started no brelvank-saver: $(cat "$WORK/xscreensaver.log")"
  sleep 0.05
done
tr '\0' ' ' <"/proc/$hack/cmdline" >"$WORK/hack.command"
echo "the daemon runs: $(cat "$WORK/hack.command")"
[[ $(stat -c %u "/proc/$hack") == $(stat -c %u "$home") ]] || fail "the program does not run as the daemon's user"

root_window="$(xwininfo -root | awk '/Window id:/ { print $4 }')"
expect_show_in_window "$root_window" "$WORK/shipped" "the screen under XScreenSaver"

# Within a second on a machine with a core to spare; on a busier one the
# daemon itself may be that late with its SIGTERM, so there the program need
# only end (bench/saver_cost.sh measures the time on a quiet machine).
read -r load _ </proc/loadavg
if (($(printf '%.0f' "$load") < $(nproc))); then bound_ms=1000; else bound_ms=$((WAIT_SECONDS * 1000)); fi
start=$(now_ms)
command_daemon -deactivate || fail "-deactivate failed: $(cat "$WORK/command.log")"
while running "$hack"; do
  (($(now_ms) - start < bound_ms)) || fail "the program still runs $bound_ms ms after -deactivate (load $load)"
  sleep 0.005
done
echo "-deactivate ended the program in $(($(now_ms) - start)) ms (bound $bound_ms ms at load $load)"
sleep 0.5
! pgrep -f "^$installed( |\$)" >/dev/null || fail "a brelvank-saver still runs after -deactivate"
command_daemon -exit || true
echo "under XScreenSaver: ok"
