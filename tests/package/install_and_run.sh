#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package as a user gets it: built from a Release build of its own,
# checked by lintian, installed with dpkg into a scratch root whose database
# holds this machine's run-time libraries, and the installed show run from an
# empty folder under Xvfb: its window shows the shipped picture with the
# program's icon, and a key ends it with status 0. A folder holding one of the
# show's files keeps the show there. The manual pages render without a
# warning, the desktop entry is valid, and removing the package leaves nothing.
# Usage: bash install_and_run.sh SOURCE-DIR PACKAGE-BUILD-DIR WINDOW-DRIVER
set -euo pipefail
source_dir="$(realpath "$1")"
package_build="$2"
driver_program="$(realpath "$3")"

# The helpers want a program; the installed one is set once it is there.
set -- /bin/true "$source_dir"
# shellcheck source=../e2e/lib/common.bash
source "$source_dir/tests/e2e/lib/common.bash"

for tool in dpkg dpkg-deb cpack lintian desktop-file-validate groff man Xvfb xdotool xprop import convert compare; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# 1. The package, and what it holds.
deb="$(BRELVANK_NO_SETUP=1 bash "$source_dir/tools/build-package.sh" "$package_build" 2>"$WORK/build.log")" ||
  { cat "$WORK/build.log" >&2; fail "the package was not built"; }
[[ -f $deb ]] || fail "no package at $deb"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$WORK/contents"
expected=(/usr/games/brelvank /usr/libexec/brelvank/brelvank
  /usr/share/games/brelvank/brelvank.bin /usr/share/games/brelvank/brelvank.qpl
  /usr/share/man/man6/brelvank.6.gz /usr/share/applications/brelvank.desktop
  /usr/share/doc/brelvank/copyright /usr/share/doc/brelvank/changelog.gz)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/brelvank.png")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" "$WORK/contents" || fail "the package lacks $path"
done
depends="$(dpkg-deb -f "$deb" Depends)"
[[ $depends == *libsdl2-2.0-0* && $depends == *libc6* ]] || fail "run-time dependencies not computed: $depends"

lintian --fail-on error --no-tag-display-limit "$deb" 2>/dev/null >"$WORK/lintian.log" || {
  cat "$WORK/lintian.log" >&2
  fail "lintian reports an error"
}
sed 's/^/lintian: /' "$WORK/lintian.log"

# dpkg wants to be root to set the owners of what it unpacks.
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  command -v fakeroot >/dev/null || fail "fakeroot is not installed"
  as_root=(fakeroot)
fi

# 2. Installed into a scratch root. Its database holds the packages the show
#    depends on as this machine has them, so dpkg checks the dependencies for
#    real; no file of theirs is copied.
root="$WORK/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
for package in $(echo "$depends" | tr ',|' '\n' | sed 's/^ *//; s/[ (:].*//' | sort -u); do
  dpkg-query -s "$package" 2>/dev/null | grep -q '^Status: install ok installed' ||
    fail "this machine lacks $package, which the package depends on"
  { dpkg-query -s "$package"; echo; } >>"$root/var/lib/dpkg/status"
done
find "$root" -mindepth 1 | sort >"$WORK/before"
"${as_root[@]}" dpkg --root="$root" -i "$deb" >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg -i failed"; }
[[ $(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' brelvank) == "install ok installed" ]] ||
  fail "the package is not installed in the scratch root"

# 3. Its manual pages and its desktop entry.
for page in "$root"/usr/share/man/man*/*.gz; do
  warnings="$(zcat "$page" | LC_ALL=C.UTF-8 groff -ww -man -Tutf8 -z 2>&1)"
  [[ -z $warnings ]] || fail "$(basename "$page"): $warnings"
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [[ -z $warnings ]] || fail "man -l $(basename "$page"): $warnings"
done
desktop-file-validate "$root/usr/share/applications/brelvank.desktop" || fail "the desktop entry is not valid"
grep -qx 'Terminal=true' "$root/usr/share/applications/brelvank.desktop" || fail "the desktop entry has no terminal"

# 4. The installed show, run from an empty folder: the shipped picture in a
#    window with the program's icon; a key ends it with status 0.
BRELVANK="$root/usr/games/brelvank"
start_xvfb
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER

# The picture as the real platform shows the shipped files, from the driver.
coproc DRIVER { exec "$driver_program" "$root/usr/share/games/brelvank" 2>"$WORK/driver.log"; }
reply=""
read -r -t "$WAIT_SECONDS" reply <&"${DRIVER[0]}" || true
[[ $reply == ready ]] || fail "the window driver did not start"
echo "expect $WORK/expected.ppm" >&"${DRIVER[1]}"
reply=""
read -r -t "$WAIT_SECONDS" reply <&"${DRIVER[0]}" || true
[[ $reply == ok ]] || fail "the window driver gave no picture"
echo quit >&"${DRIVER[1]}"
wait "$DRIVER_PID" || fail "the window driver failed"

mkdir "$WORK/empty"
tmux_start "$(program_command "$WORK/empty" "DISPLAY=$DISPLAY")"
window="$(wait_for_window)" || { tmux_screen >&2; fail "the installed show opened no window"; }

# The show lights its bulbs now and then; between two lights the window
# shows the picture as loaded. At most 1% of the pixels may differ, for the
# smoothing at the row edges.
best=64000
shot=0
deadline=$((SECONDS + WAIT_SECONDS))
while ((SECONDS < deadline)); do
  shot=$((shot + 1))
  sleep 0.4
  import -window "$window" "$WORK/shot$shot.png"
  sample_picture "$WORK/shot$shot"
  count=$(compare -metric AE -fuzz 2% "$WORK/shot$shot.ppm" "$WORK/expected.ppm" null: 2>&1 | awk '{ printf "%d", $1 }' || true)
  ((count < best)) && best=$count
  ((best <= 640)) && break
done
((best <= 640)) || fail "the window does not show the shipped picture ($best of 64000 pixels differ)"
echo "the installed show's window shows the shipped picture ($best pixels differ)"

# The window's icon is the 64x64 icon of the theme, pixel for pixel.
xprop -notype -f _NET_WM_ICON 32c -id "$window" _NET_WM_ICON | cut -d= -f2 | tr -d ' ' | tr ',' '\n' \
  >"$WORK/window_icon.txt"
convert "$root/usr/share/icons/hicolor/64x64/apps/brelvank.png" -depth 8 rgba:- | od -An -v -tu1 -w4 |
  awk 'BEGIN { print 64; print 64 } { printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }' >"$WORK/theme_icon.txt"
cmp -s "$WORK/window_icon.txt" "$WORK/theme_icon.txt" || fail "the window's icon is not the program's icon"

xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key a
expect_status_zero
expect_same_modes
forget_program_run

# 5. A folder holding one of the show's files, in another case, is the user's
#    own show: the program runs there and reports the file it lacks.
mkdir "$WORK/own"
cp "$root/usr/share/games/brelvank/brelvank.qpl" "$WORK/own/BRELVANK.QPL"
tmux_start "$(program_command "$WORK/own" "DISPLAY=$DISPLAY")"
wait_for_screen "File: BRELVANK.BIN not found" || fail "the show did not run in the folder holding BRELVANK.QPL"
expect_status_zero
tmux_history | grep -q "Error: 53" || fail "no error number before the file line"

# 6. Removed, it leaves nothing behind.
"${as_root[@]}" dpkg --root="$root" --purge brelvank >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg --purge failed"; }
find "$root" -mindepth 1 -not -path "$root/var/lib/dpkg/*" | sort >"$WORK/after"
grep -v "^$root/var/lib/dpkg/" "$WORK/before" >"$WORK/before.outside" || true
diff "$WORK/before.outside" "$WORK/after" >&2 || fail "removing the package left files behind"
echo PASS
