#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The screen saver program's command line, as a table: --help and --version
# answered on standard output with status 0; anything it cannot take (an
# unknown option, a missing or bad value, two places to draw, no window
# named at all) refused on standard error with status 2 before it looks for
# a display; a window that is not there, or no display, status 1; the
# options the savers pass to every program taken and left unused. Its
# manual page names every option its help names.
# Usage: bash saver_options.sh PATH-TO-BRELVANK SOURCE-DIR
source "$(dirname "$0")/lib/common.bash"
source "$(dirname "$0")/lib/saver.bash"

version="$(sed -n 's/^project(brelvank VERSION \([0-9.]*\).*/\1/p' "$SOURCE_DIR/CMakeLists.txt")"

# Runs the saver with no display; prints its status.
run() {
  local status=0
  env -u DISPLAY timeout 20 "$SAVER" "$@" </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
  echo "$status"
}

# status | arguments (words) | what standard output starts with, for status 0
answered=(
  "0|--help|Usage: brelvank-saver"
  "0|-h|Usage: brelvank-saver"
  "0|-help|Usage: brelvank-saver"
  "0|--version|brelvank-saver $version"
  "0|-version|brelvank-saver $version"
)
for row in "${answered[@]}"; do
  IFS='|' read -r expected arguments start <<<"$row"
  # shellcheck disable=SC2086 # the arguments are words
  status="$(run $arguments)"
  [[ $status == "$expected" && ! -s $WORK/err ]] || fail "$arguments: status $status, $(cat "$WORK/err")"
  [[ $(head -1 "$WORK/out") == "$start"* ]] || fail "$arguments: printed $(head -1 "$WORK/out")"
done
[[ $(cat "$WORK/out") == "brelvank-saver $version" ]] || fail "--version printed more than the version"

# Refused, whatever the environment names: arguments | the message's gist.
refused=(
  "-bogus|unknown option -bogus"
  "--bogus|unknown option --bogus"
  "-root extra|no arguments are taken"
  "-|no arguments are taken"
  "--|no arguments are taken"
  "-window-id|-window-id needs a value"
  "-window-id=|-window-id needs a value"
  "-window-id 12ab|not a window id"
  "-window-id 0x|not a window id"
  "-window-id 0|not a window id"
  "-window-id -5|not a window id"
  "-window-id 0x1ffffffff|not a window id"
  "-root -window|only one of"
  "-window -window-id 0x400001|only one of"
  "-window-id 0x400001 --window-id=0x400002|only one of"
  "-fps=30|-fps takes no value"
  "--root=yes|-root takes no value"
  "-visual|-visual needs a value"
  "-delay|-delay needs a value"
  "--help=1|-help takes no value"
)
for row in "${refused[@]}"; do
  IFS='|' read -r arguments gist <<<"$row"
  # shellcheck disable=SC2086 # the arguments are words
  status="$(XSCREENSAVER_WINDOW=0x400001 run $arguments)"
  [[ $status == 2 && ! -s $WORK/out ]] || fail "$arguments: status $status, $(cat "$WORK/out" "$WORK/err")"
  grep -qF -- "$gist" "$WORK/err" || fail "$arguments: the message is not about '$gist': $(cat "$WORK/err")"
  tail -1 "$WORK/err" | grep -qx "Try 'brelvank-saver --help' for more information." ||
    fail "$arguments: no pointer to --help"
done
# No window named at all, or a bad one in the environment.
for row in "|no window to draw in" "junk|XSCREENSAVER_WINDOW is not a window id" \
  "junk -root|XSCREENSAVER_WINDOW is not a window id"; do
  IFS='|' read -r environment gist <<<"$row"
  read -r given arguments <<<"$environment"
  # shellcheck disable=SC2086 # the arguments are words
  status="$(XSCREENSAVER_WINDOW="$given" run $arguments)"
  [[ $status == 2 ]] || fail "XSCREENSAVER_WINDOW='$given' $arguments: status $status"
  grep -qF -- "$gist" "$WORK/err" || fail "XSCREENSAVER_WINDOW='$given': $(cat "$WORK/err")"
done
# No display: status 1, with the reason.
status="$(run -root)"
{ [[ $status == 1 ]] && grep -q "no X display" "$WORK/err"; } || fail "-root without a display: status $status, $(cat "$WORK/err")"

# On a display: a window that is not there is status 1, named; the savers'
# own options change nothing.
start_xvfb
show="$(make_show_folder)"
expected_picture "$show" "$WORK/picture"
mkdir -p "$WORK/data/brelvank"
cp "$show"/* "$WORK/data/brelvank/"
export XDG_DATA_HOME="$WORK/data"
status=0
timeout 20 "$SAVER" -window-id 0x3fffff01 </dev/null >"$WORK/out" 2>"$WORK/err" || status=$?
{ [[ $status == 1 ]] && grep -qF "no window 0x3fffff01 on the display" "$WORK/err"; } ||
  fail "a window that is not there: status $status, $(cat "$WORK/err")"
start_foreign_window 320 240
for arguments in "-window-id $FOREIGN_ID -fps -install -visual default -delay 20000" \
  "--fps --install --visual=best --delay=0 --window-id=$FOREIGN_ID"; do
  # shellcheck disable=SC2086 # the arguments are words
  start_saver $arguments
  expect_show_in_window "$FOREIGN_ID" "$WORK/picture" "$arguments"
  stop_saver
done

# Every option of the help, in the manual page.
page="$SOURCE_DIR/docs/man/brelvank-saver.6"
warnings="$(LC_ALL=C.UTF-8 groff -ww -man -Tutf8 -z "$page" 2>&1)"
[[ -z $warnings ]] || fail "brelvank-saver.6: $warnings"
text="$(LC_ALL=C.UTF-8 groff -man -Tutf8 -rLL=200n "$page" 2>/dev/null | sed 's/.\x08//g')"
for option in $("$SAVER" --help | grep -oE -- '(^| )--?[a-z][a-z-]*' | tr -d ' ' | sort -u); do
  grep -qF -- "$option" <<<"$text" || fail "brelvank-saver(6) does not name $option"
done
echo "saver options: ok"
