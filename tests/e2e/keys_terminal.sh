#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Keys typed on a real terminal emulator (tmux, with the sequences it sends
# for them) arrive as the codes a PC keyboard sends; the terminal's modes are
# given back at the end.
source "$(dirname "$0")/lib/common.bash"

DRIVER="$(dirname "$BRELVANK")/tests/key_driver"
[[ -x "$DRIVER" ]] || fail "no key driver at $DRIVER"

KEYS_OUT="$WORK/keys.out"
OUT="$KEYS_OUT"
tmux_start "stty -a > '$WORK/modes.before'; sh -c 'echo \$\$ > $WORK/driver.pid; exec $DRIVER' | tee '$OUT'; stty -a > '$WORK/modes.after'"
wait_for_screen "ready" || fail "the driver did not start"

send_keys() { tmux_keys "$1"; }

expect_keys A " 2A 1E 9E AA"
expect_keys Enter " 1C 9C"
expect_keys C-c " 1D 2E AE 9D"
expect_keys M-x " 38 2D AD B8"
expect_keys F1 " 3B BB"
expect_keys F5 " 3F BF"
expect_keys F12 " 58 D8"
expect_keys S-F3 " 2A 3D BD AA"
expect_keys Up " E0 48 E0 C8"
expect_keys C-Up " 1D E0 48 E0 C8 9D"
expect_keys Home " E0 47 E0 C7"
expect_keys End " E0 4F E0 CF"
expect_keys PPage " E0 49 E0 C9"
expect_keys IC " E0 52 E0 D2"
expect_keys DC " E0 53 E0 D3"
expect_keys BTab " 2A 0F 8F AA"
expect_keys Escape " 01 81"

kill -TERM "$(cat "$WORK/driver.pid")"
wait_for_screen "bye" || fail "SIGTERM did not end the driver"
expect_same_modes
echo PASS
