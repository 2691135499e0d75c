#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The start from a desktop menu: no terminal anywhere, the null device on
# standard input, a bare environment. The window is the whole screen: a
# report is read in it (the screenshot against the grid the program wrote,
# drawn in the same font) and stays until a key; the show runs there and a
# key fades and ends it; printed bytes go to standard output as well, never
# holding the show back when nobody reads them. With no display either, a
# key wait ends the program. A terminal anywhere keeps the terminal's rules.
source "$(dirname "$0")/lib/common.bash"

picture_tool="$(dirname "$BRELVANK")/tests/text_screen_picture"
[[ -x "$picture_tool" ]] || fail "no text_screen_picture at $picture_tool"
start_xvfb
mkdir -p "$WORK/home"

# Runs the program as a menu would, in FOLDER, with standard output and
# error to LOG; more environment as further words. Its status goes to
# $WORK/status.
menu_start() {
  local folder="$1" log="$2"
  shift 2
  rm -f "$WORK/status"
  (cd "$folder" && env -i HOME="$WORK/home" ASAN_OPTIONS="$ASAN_OPTIONS" "$@" "$BRELVANK" </dev/null >"$log" 2>&1
    echo $? >"$WORK/status") &
  STARTED_PIDS+=($!)
}

# Waits until the window shows the text screen of EXPECTED.ppm; the
# differing pixels are in $WORK/differing.
expect_text_screen() {
  local window="$1" expected="$2" deadline=$((SECONDS + WAIT_SECONDS))
  while :; do
    import -window "$window" "$WORK/text.png"
    sample_picture "$WORK/text" 640x400
    differing="$(compare -metric AE "$WORK/text.ppm" "$expected" null: 2>&1 || true)"
    [[ "$differing" == 0 ]] && return 0
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

expect_ended() {
  wait_for_file "$WORK/status" || fail "$1: the program did not end"
  [[ "$(cat "$WORK/status")" == 0 ]] || fail "$1: exit status $(cat "$WORK/status")"
}

# 1. A folder with only the picture: the palette list's report, in the window.
folder="$WORK/picture-only"
mkdir -p "$folder"
cp "$SOURCE_DIR/data/brelvank.bin" "$folder/"
menu_start "$folder" "$WORK/report.log" DISPLAY="$DISPLAY"
window="$(wait_for_window)" || fail "no window appeared"
"$picture_tool" "$WORK/expected.ppm" "Error: 53 " "File: BRELVANK.QPL not found"
"$picture_tool" "$WORK/blank.ppm"
expect_text_screen "$window" "$WORK/expected.ppm" ||
  fail "the window does not show the report ($differing pixels differ)"
# The comparison tells a digit apart, and an empty screen.
"$picture_tool" "$WORK/near.ppm" "Error: 58 " "File: BRELVANK.QPL not found"
for other in near blank; do
  differing="$(compare -metric AE "$WORK/text.ppm" "$WORK/$other.ppm" null: 2>&1 || true)"
  ((differing > 10)) || fail "the window's text is not told apart from the $other grid ($differing pixels)"
done
# It stays: the program has ended its run, the text waits for a key.
sleep 1
[[ ! -s "$WORK/status" ]] || fail "the report did not wait for a key"
expect_text_screen "$window" "$WORK/expected.ppm" || fail "the report went away by itself"
printf 'Error: 53 \r\nFile: BRELVANK.QPL not found\r\n' | cmp - "$WORK/report.log" ||
  fail "standard output is not the report's bytes: $(od -c "$WORK/report.log" | head)"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key Shift_L
sleep 0.5
[[ ! -s "$WORK/status" ]] || fail "Shift alone ended the report"
xdotool key space
expect_ended "the report"
if xdotool search --name '^BRELVANK$' >/dev/null 2>&1; then fail "the window outlived the report"; fi

# The close button ends it too.
menu_start "$folder" "$WORK/report2.log" DISPLAY="$DISPLAY"
window="$(wait_for_window)" || fail "no window appeared the second time"
expect_text_screen "$window" "$WORK/expected.ppm" || fail "no report the second time"
"$(dirname "$BRELVANK")/tests/close_button" "$window" || fail "the close button could not be pressed"
expect_ended "the report's close button"

# 2. Nobody reads standard output and it is full: the report is shown all the same.
mkfifo "$WORK/full"
exec 7<>"$WORK/full"
python3 -c '
import fcntl, os
fd = 7
fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) | os.O_NONBLOCK)
try:
    while True: os.write(fd, b"x" * 4096)
except BlockingIOError:
    pass
fcntl.fcntl(fd, fcntl.F_SETFL, fcntl.fcntl(fd, fcntl.F_GETFL) & ~os.O_NONBLOCK)
'
rm -f "$WORK/status"
(cd "$folder" && env -i HOME="$WORK/home" ASAN_OPTIONS="$ASAN_OPTIONS" DISPLAY="$DISPLAY" "$BRELVANK" </dev/null >&7 2>&7
  echo $? >"$WORK/status") &
STARTED_PIDS+=($!)
window="$(wait_for_window)" || fail "no window with a full standard output"
expect_text_screen "$window" "$WORK/expected.ppm" || fail "a full standard output held the report back"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key a
expect_ended "the report with a full standard output"
exec 7>&-

# 3. The shipped files: the show in the window; a key fades and ends it.
folder="$(make_show_folder)"
menu_start "$folder" "$WORK/show.log" DISPLAY="$DISPLAY"
window="$(wait_for_window)" || fail "no window for the show"
deadline=$((SECONDS + WAIT_SECONDS))
while :; do
  import -window "$window" "$WORK/shown.png"
  colours="$(convert "$WORK/shown.png" -format '%k' info:)"
  ((colours > 3 || SECONDS >= deadline)) && break
  sleep 0.2
done
((colours > 3)) || fail "the show's picture is not in the window ($colours colours)"
sleep 1
[[ ! -s "$WORK/status" ]] || fail "the show ended at its first read: the null device was read as keys"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key a
expect_ended "the show"
if xdotool search --name '^BRELVANK$' >/dev/null 2>&1; then fail "the window outlived the show"; fi
[[ ! -s "$WORK/show.log" ]] || fail "the show printed: $(head -c 200 "$WORK/show.log")"

# 4. No display either: no key can come, so the key wait ends the program,
# and the report is in the log. Standard input closed is the same.
no_display_report=$'VGA not found.\r\n\r\nKelvaro of VOLMERANTIS greats you\r\n\r\nAny key to continue..\r\n'
for input in null closed; do
  rm -f "$WORK/status"
  if [[ $input == null ]]; then
    (cd "$folder" && env -i HOME="$WORK/home" ASAN_OPTIONS="$ASAN_OPTIONS" "$BRELVANK" </dev/null >"$WORK/vga.log" 2>&1
      echo $? >"$WORK/status") &
  else
    (cd "$folder" && env -i HOME="$WORK/home" ASAN_OPTIONS="$ASAN_OPTIONS" "$BRELVANK" <&- >"$WORK/vga.log" 2>&1
      echo $? >"$WORK/status") &
  fi
  STARTED_PIDS+=($!)
  expect_ended "no display, standard input $input"
  printf '%s' "$no_display_report" | cmp - "$WORK/vga.log" ||
    fail "no display, standard input $input: the log is not the report: $(od -c "$WORK/vga.log" | head)"
done

# 5. A terminal keeps the terminal's rules: </dev/null typed there is an
# empty redirected input, and the show ends at its first read.
tmux_start "cd '$folder' && DISPLAY=$DISPLAY '$BRELVANK' </dev/null; echo \$? > '$WORK/status'"
wait_for_file "$WORK/status" || fail "</dev/null on a terminal did not end the show at its first read"
expect_status_zero
echo PASS
