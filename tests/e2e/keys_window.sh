#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Keys typed into a real SDL window arrive as the codes a PC keyboard sends,
# and the standard handler makes the PC's key words of them.
source "$(dirname "$0")/lib/common.bash"

DRIVER="$(dirname "$BRELVANK")/tests/key_driver"
[[ -x "$DRIVER" ]] || fail "no key driver at $DRIVER"

start_xvfb

KEYS_OUT="$WORK/keys.out"
OUT="$KEYS_OUT"
"$DRIVER" --window >"$OUT" 2>"$WORK/keys.err" &
DRIVER_PID=$!
STARTED_PIDS+=("$DRIVER_PID")

# Waits until the driver has written a line.
wait_for_line() {
  local deadline=$((SECONDS + WAIT_SECONDS))
  until grep -qx -- "$1" "$OUT" 2>/dev/null; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}
wait_for_line ready || { cat "$WORK/keys.err" >&2; fail "the driver did not open its window"; }
window="$(wait_for_window KEYDRIVER)" || fail "no window appeared"
xdotool windowfocus --sync "$window" 2>/dev/null || true
wait_for_line focus || fail "the window never had the focus"

send_keys() { xdotool_keys "$1"; }

expect_keys a " 1E 9E" " 1E61"
expect_keys Shift_L+a " 2A 1E 9E AA" " 1E41"
expect_keys F1 " 3B BB" " 3B00"
expect_keys Shift_L+F2 " 2A 3C BC AA" " 5500"
expect_keys F11 " 57 D7" " 8500"
expect_keys Up " E0 48 E0 C8" " 48E0"
expect_keys KP_Up " 48 C8" " 4800"
expect_keys Home " E0 47 E0 C7" " 47E0"
expect_keys KP_Enter " E0 1C E0 9C" " E00D"
expect_keys Control_L+c " 1D 2E AE 9D" " 2E03"
expect_keys Alt_L+x " 38 2D AD B8" " 2D00"
expect_keys Pause " E1 1D 45 E1 9D C5"
expect_keys Control_L+Pause " 1D E0 46 E0 C6 9D" " 0000"
expect_keys Print " E0 2A E0 37 E0 B7 E0 AA"
expect_keys Control_L+Print " 1D E0 37 E0 B7 9D" " 7200"
expect_keys Escape " 01 81" " 011B"

stop_pid "$DRIVER_PID"
echo PASS
