#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Which show the screen saver runs: installed (cmake --install into a scratch
# prefix) and started with an empty home, the show that came with it; the
# user's own, when $XDG_DATA_HOME/brelvank (or, without that variable or with
# a relative one, ~/.local/share/brelvank) holds either of the show's files,
# in any case of their names. A show of one's own without its palette list
# gets the show's report in the window (the grid the program wrote, drawn in
# the same font), kept there until SIGTERM ends it, at once; in a window of
# its own, until a key.
# Usage: bash saver_own_show.sh PATH-TO-BRELVANK SOURCE-DIR
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/saver.bash"

start_xvfb
shipped="$(make_show_folder shipped)"
expected_picture "$shipped" "$WORK/shipped"
# A show of one's own: the same picture under a blue sky (entry 0).
own="$(make_show_folder own)"
printf '0,%d\r\n' $((40 * 65536 + 16 * 256)) >>"$own/brelvank.qpl"
expected_picture "$own" "$WORK/own"
(($(differing "$WORK/own.ppm" "$WORK/shipped.ppm") > 20000)) || fail "the own show is not another picture"

cmake --install "$(dirname "$BRELVANK")" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$WORK/install.log")"
installed="$WORK/prefix/libexec/xscreensaver/brelvank-saver"
[[ -x $installed ]] || fail "no saver installed at $installed"
SAVER="$installed"
mkdir -p "$WORK/home"
start_foreign_window 400 300

# Runs the installed saver in the test's window with this environment (a
# word each) and expects this picture.
expect_show() {
  local picture="$1" what="$2"
  shift 2
  SAVER_ENVIRONMENT=("$@")
  env -u XDG_DATA_HOME HOME="$WORK/home" "${SAVER_ENVIRONMENT[@]}" \
    "$SAVER" -window-id "$FOREIGN_ID" </dev/null >"$WORK/saver.out" 2>"$WORK/saver.err" &
  SAVER_PID=$!
  STARTED_PIDS+=("$SAVER_PID")
  expect_show_in_window "$FOREIGN_ID" "$picture" "$what"
  stop_saver
}

# 1. Nothing of the user's: the installed show, from any folder.
(cd / && expect_show "$WORK/shipped" "an empty home: the installed show")
mkdir -p "$WORK/data/brelvank"
expect_show "$WORK/shipped" "an empty XDG_DATA_HOME/brelvank: the installed show" XDG_DATA_HOME="$WORK/data"

# 2. The user's own show, where the base directory rules put it.
cp "$own"/* "$WORK/data/brelvank/"
expect_show "$WORK/own" "XDG_DATA_HOME/brelvank holds a show" XDG_DATA_HOME="$WORK/data"
mkdir -p "$WORK/home/.local/share/brelvank"
cp "$own"/* "$WORK/home/.local/share/brelvank/"
expect_show "$WORK/own" "HOME/.local/share/brelvank holds a show, XDG_DATA_HOME unset"
expect_show "$WORK/own" "a relative XDG_DATA_HOME counts as unset" XDG_DATA_HOME=data
expect_show "$WORK/shipped" "XDG_DATA_HOME's folder wins over ~/.local/share" XDG_DATA_HOME="$WORK/elsewhere"
rm -r "$WORK/home/.local"

# 3. The names in another case are the show's files as well.
rm "$WORK/data/brelvank"/*
cp "$own/brelvank.qpl" "$WORK/data/brelvank/BRELVANK.QPL"
cp "$own/brelvank.bin" "$WORK/data/brelvank/Brelvank.Bin"
expect_show "$WORK/own" "BRELVANK.QPL and Brelvank.Bin" XDG_DATA_HOME="$WORK/data"
kill "$FOREIGN_PID"

# 4. Only the picture of one's own: the report of the palette list it lacks,
#    in the window, as the text screen; it stays until the saver ends it. A
#    window of 1280x960 shows each pixel of the text screen's 640x400 whole.
picture_tool="$(dirname "$BRELVANK")/tests/text_screen_picture"
[[ -x $picture_tool ]] || fail "no $picture_tool"
"$picture_tool" "$WORK/report.ppm" "Error: 53 " "File: BRELVANK.QPL not found"
"$picture_tool" "$WORK/near.ppm" "Error: 58 " "File: BRELVANK.QPL not found"
rm "$WORK/data/brelvank"/*
cp "$own/brelvank.bin" "$WORK/data/brelvank/"
start_foreign_window 1280 960
env -u XDG_DATA_HOME HOME="$WORK/home" XDG_DATA_HOME="$WORK/data" \
  "$SAVER" -window-id "$FOREIGN_ID" </dev/null >"$WORK/saver.out" 2>"$WORK/saver.err" &
SAVER_PID=$!
STARTED_PIDS+=("$SAVER_PID")
expect_text_in_window "$FOREIGN_ID" "$WORK/report.ppm" ||
  fail "the window does not show the report ($TEXT_DIFFERING pixels differ)"
(($(text_differing "$FOREIGN_ID" "$WORK/near.ppm") > 10)) || fail "the comparison does not tell the error number apart"
sleep 1
running "$SAVER_PID" || fail "the saver ended with its report instead of keeping it: $(cat "$WORK/saver.err")"
expect_text_in_window "$FOREIGN_ID" "$WORK/report.ppm" || fail "the report went away by itself"
start=$(now_ms)
stop_saver
took=$(($(now_ms) - start))
((took < 50)) || fail "SIGTERM took $took ms to end the saver holding its report"
echo "a show without its palette list: the report in the window, kept until SIGTERM ended it in $took ms"
kill "$FOREIGN_PID"
rm -f "$WORK/status"
(env -u XDG_DATA_HOME HOME="$WORK/home" XDG_DATA_HOME="$WORK/data" "$SAVER" -window </dev/null >"$WORK/saver.out" 2>&1
  echo $? >"$WORK/status") &
STARTED_PIDS+=($!)
window="$(wait_for_window)" || fail "-window opened no window for the report"
# Resized to where the comparison is exact, the report is drawn again.
xdotool windowsize --sync "$window" 1280 960
expect_text_in_window "$window" "$WORK/report.ppm" ||
  fail "-window does not show the report ($TEXT_DIFFERING pixels differ)"
sleep 1
[[ ! -s $WORK/status ]] || fail "-window ended with its report instead of keeping it"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key space
wait_for_file "$WORK/status" || fail "-window: a key did not end the report"
[[ $(cat "$WORK/status") == 0 ]] || fail "-window: the report's key ended it with status $(cat "$WORK/status")"
[[ ! -s $WORK/saver.out ]] || fail "-window wrote something: $(cat "$WORK/saver.out")"
echo "-window: the report in its window, ended by a key"
echo "the saver's show: ok"
