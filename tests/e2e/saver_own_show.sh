#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Which show the screen saver runs: installed (cmake --install into a scratch
# prefix) and started with an empty home, the show that came with it; the
# user's own, when $XDG_DATA_HOME/brelvank (or, without that variable or with
# a relative one, ~/.local/share/brelvank) holds either of the show's files,
# in any case of their names.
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
echo "the saver's show: ok"
