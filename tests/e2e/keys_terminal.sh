#!/usr/bin/env bash
# Keys typed on a real terminal emulator (tmux, with the sequences it sends
# for them) arrive as the codes a PC keyboard sends; the terminal's modes are
# given back at the end.
source "$(dirname "$0")/lib/common.bash"

DRIVER="$(dirname "$BRELVANK")/tests/key_driver"
[[ -x "$DRIVER" ]] || fail "no key driver at $DRIVER"

OUT="$WORK/keys.out"
tmux_start "stty -a > '$WORK/modes.before'; sh -c 'echo \$\$ > $WORK/driver.pid; exec $DRIVER' | tee '$OUT'; stty -a > '$WORK/modes.after'"
wait_for_screen "ready" 10 || fail "the driver did not start"

# Sends tmux keys and waits for the codes they give.
expect_keys() {
  local codes="$1" mark got
  shift
  mark=$(wc -l <"$OUT")
  tmux_keys "$@"
  for _ in $(seq 1 60); do
    got="$(tail -n +"$((mark + 1))" "$OUT" | sed -n 's/^codes://p' | tr -d '\r\n')"
    [[ ${#got} -ge ${#codes} ]] && break
    sleep 0.05
  done
  sleep 0.05
  got="$(tail -n +"$((mark + 1))" "$OUT" | sed -n 's/^codes://p' | tr -d '\r\n')"
  [[ "$got" == "$codes" ]] || fail "$*: codes '$got', expected '$codes'"
}

expect_keys " 2A 1E 9E AA" A
expect_keys " 1C 9C" Enter
expect_keys " 1D 2E AE 9D" C-c
expect_keys " 38 2D AD B8" M-x
expect_keys " 3B BB" F1
expect_keys " 3F BF" F5
expect_keys " 58 D8" F12
expect_keys " 2A 3D BD AA" S-F3
expect_keys " E0 48 E0 C8" Up
expect_keys " 1D E0 48 E0 C8 9D" C-Up
expect_keys " E0 47 E0 C7" Home
expect_keys " E0 4F E0 CF" End
expect_keys " E0 49 E0 C9" PPage
expect_keys " E0 52 E0 D2" IC
expect_keys " E0 53 E0 D3" DC
expect_keys " 2A 0F 8F AA" BTab
expect_keys " 01 81" Escape

kill -TERM "$(cat "$WORK/driver.pid")"
wait_for_screen "bye" 5 || fail "SIGTERM did not end the driver"
expect_same_modes
echo PASS
