#!/usr/bin/env bash
# Keys typed into a real SDL window arrive as the codes a PC keyboard sends,
# and the standard handler makes the PC's key words of them.
source "$(dirname "$0")/lib/common.bash"

DRIVER="$(dirname "$BRELVANK")/tests/key_driver"
[[ -x "$DRIVER" ]] || fail "no key driver at $DRIVER"

# A server of our own on :92, or any free one if :92 is taken.
if [[ ! -e /tmp/.X92-lock && ! -e /tmp/.X11-unix/X92 ]]; then
  Xvfb :92 -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 1 50); do
    DISPLAY=:92 xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
fi
if [[ -n "$XVFB_PID" ]] && DISPLAY=:92 xdpyinfo >/dev/null 2>&1; then
  export DISPLAY=:92
else
  [[ -z "$XVFB_PID" ]] || kill "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=""
  start_xvfb
fi

DRIVER_PID=""
stop_driver() {
  if [[ -n "$DRIVER_PID" ]]; then
    kill "$DRIVER_PID" 2>/dev/null || true
    wait "$DRIVER_PID" 2>/dev/null || true
    DRIVER_PID=""
  fi
}
trap 'stop_driver; cleanup' EXIT

OUT="$WORK/keys.out"
"$DRIVER" --window >"$OUT" 2>"$WORK/keys.err" &
DRIVER_PID=$!

for _ in $(seq 1 100); do
  grep -q '^ready$' "$OUT" 2>/dev/null && break
  sleep 0.05
done
grep -q '^ready$' "$OUT" || { cat "$WORK/keys.err" >&2; fail "the driver did not open its window"; }
window=""
for _ in $(seq 1 100); do
  window="$(xdotool search --name '^KEYDRIVER$' 2>/dev/null | head -1 || true)"
  [[ -n "$window" ]] && break
  sleep 0.05
done
[[ -n "$window" ]] || fail "no window appeared"
xdotool windowfocus --sync "$window" 2>/dev/null || true
for _ in $(seq 1 100); do
  grep -q '^focus$' "$OUT" && break
  sleep 0.05
done
grep -q '^focus$' "$OUT" || fail "the window never had the focus"

# Types a key (with modifiers as MOD+KEY, held around it in order) and waits
# for the codes (and key words) it gives.
expect_keys() {
  local keys="$1" codes="$2" words="${3-}" mark got_codes got_words
  local -a modifiers=() command=()
  IFS=+ read -ra modifiers <<<"$keys"
  local key="${modifiers[-1]}"
  unset 'modifiers[-1]'
  local m
  for m in "${modifiers[@]}"; do command+=(keydown "$m"); done
  command+=(key "$key")
  for ((i = ${#modifiers[@]} - 1; i >= 0; i--)); do command+=(keyup "${modifiers[i]}"); done
  mark=$(wc -l <"$OUT")
  xdotool "${command[@]}"
  for _ in $(seq 1 60); do
    got_codes="$(tail -n +"$((mark + 1))" "$OUT" | sed -n 's/^codes://p' | tr -d '\n')"
    [[ ${#got_codes} -ge ${#codes} ]] && break
    sleep 0.05
  done
  sleep 0.05
  got_codes="$(tail -n +"$((mark + 1))" "$OUT" | sed -n 's/^codes://p' | tr -d '\n')"
  got_words="$(tail -n +"$((mark + 1))" "$OUT" | sed -n 's/^words://p' | tr -d '\n')"
  [[ "$got_codes" == "$codes" ]] || fail "$keys: codes '$got_codes', expected '$codes'"
  if [[ -n "$words" ]]; then
    [[ "$got_words" == "$words" ]] || fail "$keys: key words '$got_words', expected '$words'"
  fi
}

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

stop_driver
echo PASS
