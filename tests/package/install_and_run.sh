#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian packages as a user gets them: built from a Release build of their
# own, hardened, checked by lintian, installed with dpkg into a scratch root
# whose database holds this machine's run-time libraries, and the installed
# show run from an empty folder under Xvfb: its window shows the shipped
# picture with the program's icon, and a key ends it with status 0. A folder
# holding one of the show's files keeps the show there. The manual pages
# render without a warning, the desktop entry is valid, the command answers
# --help and --version and refuses anything else, the icons read at every
# size, removing the packages leaves nothing, and built again elsewhere they
# are the same bytes. The show's package carries the screen saver too, with
# its settings for XScreenSaver and its entry for the MATE and Xfce savers,
# and only suggests xscreensaver.
# Usage: bash install_and_run.sh SOURCE-DIR PACKAGE-BUILD-DIR WINDOW-DRIVER
set -euo pipefail
source_dir="$(realpath "$1")"
package_build="$2"
driver_program="$(realpath "$3")"

# The helpers want a program; the installed one is set once it is there.
set -- /bin/true "$source_dir"
# shellcheck source=../e2e/lib/common.bash
source "$source_dir/tests/e2e/lib/common.bash"

for tool in dpkg dpkg-deb cpack lintian desktop-file-validate groff man Xvfb xdotool xprop import convert compare \
  readelf rsvg-convert xmllint gio; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# 1. The packages, and what they hold: the show in the games layout, the
#    companion programs, tools, in /usr/bin in a package of their own.
debs="$(BRELVANK_NO_SETUP=1 bash "$source_dir/tools/build-package.sh" "$package_build" 2>"$WORK/build.log")" ||
  { cat "$WORK/build.log" >&2; fail "the packages were not built"; }
deb="$(grep '/brelvank_[^/]*\.deb$' <<<"$debs" || true)"
tools_deb="$(grep '/brelvank-tools_[^/]*\.deb$' <<<"$debs" || true)"
[[ -f $deb && -f $tools_deb ]] || fail "not the two packages: $debs"
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$WORK/contents"
dpkg-deb -c "$tools_deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$WORK/tools_contents"
expected=(/usr/games/brelvank /usr/libexec/brelvank/brelvank
  /usr/share/games/brelvank/brelvank.bin /usr/share/games/brelvank/brelvank.qpl
  /usr/share/man/man6/brelvank.6.gz /usr/share/applications/brelvank.desktop
  /usr/share/doc/brelvank/copyright /usr/share/doc/brelvank/changelog.gz
  /usr/share/icons/hicolor/scalable/apps/brelvank.svg
  /usr/libexec/xscreensaver/brelvank-saver /usr/share/man/man6/brelvank-saver.6.gz
  /usr/share/xscreensaver/config/brelvank-saver.xml /usr/share/applications/screensavers/brelvank-saver.desktop)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/brelvank.png")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" "$WORK/contents" || fail "the package lacks $path"
done
for program in brelvank-record brelvank-import brelvank-export; do
  for path in "/usr/bin/$program" "/usr/share/man/man1/$program.1.gz"; do
    grep -qxF "$path" "$WORK/tools_contents" || fail "the tools' package lacks $path"
  done
done
for path in /usr/share/doc/brelvank-tools/copyright /usr/share/doc/brelvank-tools/changelog.gz; do
  grep -qxF "$path" "$WORK/tools_contents" || fail "the tools' package lacks $path"
done
! grep -q '^/usr/bin/.' "$WORK/contents" || fail "the show's package has programs in /usr/bin"
! grep -q '^/usr/games/.' "$WORK/tools_contents" || fail "the tools' package has programs in /usr/games"
[[ $(dpkg-deb -f "$deb" Section) == games && $(dpkg-deb -f "$tools_deb" Section) == graphics ]] ||
  fail "the sections are not games and graphics"
[[ $(dpkg-deb -f "$deb" Suggests) == *xscreensaver* && $(dpkg-deb -f "$deb" Depends) != *xscreensaver* ]] ||
  fail "the show's package does not only suggest xscreensaver"
depends="$(dpkg-deb -f "$deb" Depends), $(dpkg-deb -f "$tools_deb" Depends)"
[[ $depends == *libsdl2-2.0-0* && $depends == *libc6* && $depends == *libspng0* ]] ||
  fail "run-time dependencies not computed: $depends"

# Nothing but information from lintian, and none of that about how the
# programs were built or stripped.
lintian --pedantic --display-info --fail-on error,warning,pedantic --no-tag-display-limit "$deb" "$tools_deb" \
  2>/dev/null >"$WORK/lintian.log" || {
  cat "$WORK/lintian.log" >&2
  fail "lintian reports an error, a warning or a pedantic tag"
}
sed 's/^/lintian: /' "$WORK/lintian.log"
! grep -E 'hardening-|binary-has-unneeded-section' "$WORK/lintian.log" >&2 ||
  fail "lintian finds programs built without hardening or stripped short"

# dpkg wants to be root to set the owners of what it unpacks.
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  command -v fakeroot >/dev/null || fail "fakeroot is not installed"
  as_root=(fakeroot)
fi

# Built as Debian builds its own: the flags of dpkg-buildflags, with
# immediate binding, in every compile and link; every program a PIE with
# read-only relocations, bound at once, with fortified calls, stripped of
# the compiler's notes.
commands="$package_build/compile_commands.json"
for flag in -O2 -fstack-protector-strong -D_FORTIFY_SOURCE=2 -ffile-prefix-map=; do
  grep -q -- "$flag" "$commands" || fail "the package's build compiles without $flag"
done
! grep -q -- ' -O3 ' "$commands" || fail "the package's build compiles with -O3 beside Debian's -O2"
grep -q -- '-Wl,-z,relro -Wl,-z,now' "$package_build/CMakeCache.txt" || fail "the package's build links without relro and now"
mkdir "$WORK/unpacked"
dpkg-deb -x "$deb" "$WORK/unpacked"
dpkg-deb -x "$tools_deb" "$WORK/unpacked"
for program in usr/libexec/brelvank/brelvank usr/libexec/xscreensaver/brelvank-saver usr/bin/brelvank-record usr/bin/brelvank-import usr/bin/brelvank-export; do
  elf="$(readelf -hlSdW --dyn-syms "$WORK/unpacked/$program")"
  grep -q 'DYN (Position-Independent Executable' <<<"$elf" || fail "$program is not a PIE"
  grep -q GNU_RELRO <<<"$elf" || fail "$program has no read-only relocations"
  grep -q 'BIND_NOW' <<<"$elf" || fail "$program is not bound at once"
  grep -q '__[a-z_]*_chk' <<<"$elf" || fail "$program calls no fortified function"
  ! grep -qE ' \.(comment|note|symtab) ' <<<"$elf" || fail "$program keeps .comment, .note or its symbols"
done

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
"${as_root[@]}" dpkg --root="$root" -i "$deb" "$tools_deb" >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg -i failed"; }
for package in brelvank brelvank-tools; do
  [[ $(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' "$package") == "install ok installed" ]] ||
    fail "$package is not installed in the scratch root"
done

# 3. Its manual pages and its desktop entry.
for page in "$root"/usr/share/man/man*/*.gz; do
  warnings="$(zcat "$page" | LC_ALL=C.UTF-8 groff -ww -man -Tutf8 -z 2>&1)"
  [[ -z $warnings ]] || fail "$(basename "$page"): $warnings"
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [[ -z $warnings ]] || fail "man -l $(basename "$page"): $warnings"
done
desktop-file-validate "$root/usr/share/applications/brelvank.desktop" || fail "the desktop entry is not valid"
grep -qx 'Terminal=false' "$root/usr/share/applications/brelvank.desktop" || fail "the desktop entry asks for a terminal"
# The screen saver's settings for XScreenSaver and its entry for the MATE
# and Xfce savers, naming the installed program.
saver_config="$root/usr/share/xscreensaver/config/brelvank-saver.xml"
saver_entry="$root/usr/share/applications/screensavers/brelvank-saver.desktop"
xmllint --noout "$saver_config" || fail "the saver's settings are not well-formed"
[[ $(xmllint --xpath 'string(/screensaver/@name)' "$saver_config") == brelvank-saver ]] ||
  fail "the saver's settings do not name brelvank-saver"
desktop-file-validate "$saver_entry" || fail "the saver's desktop entry is not valid"
grep -qx 'Categories=Screensaver;' "$saver_entry" || fail "the saver's desktop entry is not a screensaver's"
grep -qx 'Exec=/usr/libexec/xscreensaver/brelvank-saver --root' "$saver_entry" ||
  fail "the saver's desktop entry does not run the installed program"

# 3b. The command: --help and --version answered on standard output with
#     status 0, anything else refused on standard error with status 2; the
#     show starts for none of them. Without a display and with an empty
#     input, a show that did start would end at once with status 0.
command_run() {
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$root/usr/games/brelvank" "$@" </dev/null \
    >"$WORK/command.out" 2>"$WORK/command.err" || status=$?
  echo "$status"
}
[[ $(command_run --help) == 0 && ! -s $WORK/command.err ]] || fail "brelvank --help: $(cat "$WORK/command.err")"
head -1 "$WORK/command.out" | grep -qx 'Usage: brelvank \[--help | --version\]' || fail "brelvank --help prints no usage"
grep -q "$root/usr/share/games/brelvank" "$WORK/command.out" || fail "brelvank --help does not name the installed show"
# Every key of the manual page's KEYS, in the help.
zcat "$root/usr/share/man/man6/brelvank.6.gz" |
  awk '/^\.SH / { inside = ($2 == "KEYS"); next } inside && previous == ".TP" { print } { previous = $0 }' |
  sed 's/^\.B //' >"$WORK/keys"
[[ $(wc -l <"$WORK/keys") -ge 7 ]] || fail "no keys read from the manual page"
while IFS= read -r key; do
  grep -qiF -- "$key" "$WORK/command.out" || fail "brelvank --help does not name the key $key"
done <"$WORK/keys"
[[ $(command_run --version) == 0 && $(cat "$WORK/command.out") == "brelvank $(dpkg-deb -f "$deb" Version)" ]] ||
  fail "brelvank --version: $(cat "$WORK/command.out" "$WORK/command.err")"
for arguments in --bogus -h x "--help extra" "--version --help"; do
  # shellcheck disable=SC2086 # each case is words
  status="$(command_run $arguments)"
  [[ $status == 2 && ! -s $WORK/command.out ]] || fail "brelvank $arguments: status $status, $(cat "$WORK/command.out")"
  grep -q "^brelvank: " "$WORK/command.err" || fail "brelvank $arguments: no message on standard error"
done
[[ $("$root/usr/libexec/xscreensaver/brelvank-saver" --version) == "brelvank-saver $(dpkg-deb -f "$deb" Version)" ]] ||
  fail "the installed brelvank-saver does not run"
for program in brelvank-record brelvank-import brelvank-export; do
  [[ $("$root/usr/bin/$program" --version) == "$program $(dpkg-deb -f "$tools_deb" Version)" ]] ||
    fail "the installed $program does not run"
done

# 3c. What the installed manual page tells: the photosensitivity warning, and
#     the ways out, as the table gives them; both packages' copyright is the
#     project's.
page="$(zcat "$root/usr/share/man/man6/brelvank.6.gz")"
grep -qx '\.SH WARNING' <<<"$page" || fail "brelvank(6) has no WARNING"
diff <(awk '/^\.SH "EXIT STATUS"$/ { inside = 1; next } inside && /^\.SH / { exit } inside' <<<"$page") \
  <(bash "$source_dir/tools/package/ways-out.sh" roff) >&2 || fail "brelvank(6)'s EXIT STATUS is not the table's"
for package in brelvank brelvank-tools; do
  cmp -s "$root/usr/share/doc/$package/copyright" "$source_dir/tools/package/copyright" ||
    fail "$package's copyright is not the project's"
done

# 3d. The icons: up to 32 pixels the sign's first letter fills the square;
#     from 48 up the whole picture stands between transparent bands; the
#     scalable icon, drawn by the library desktops draw icons with, is the
#     picture of the 256-pixel one.
icons="$root/usr/share/icons/hicolor"
for size in 16 22 24 32 48 64 128 256; do
  alpha="$(convert "$icons/${size}x${size}/apps/brelvank.png" -format '%[fx:minima.a]' info:)"
  if ((size <= 32)); then
    [[ $alpha == 1 ]] || fail "the ${size}-pixel icon is not filled"
  else
    [[ $alpha == 0 ]] || fail "the ${size}-pixel icon has no bands"
  fi
done
xmllint --noout "$icons/scalable/apps/brelvank.svg" || fail "the scalable icon is not well-formed"
rsvg-convert -w 256 -h 256 "$icons/scalable/apps/brelvank.svg" -o "$WORK/scalable.png" ||
  fail "the scalable icon does not render"
difference="$(compare -metric RMSE "$WORK/scalable.png" "$icons/256x256/apps/brelvank.png" null: 2>&1 |
  sed 's/.*(\(.*\))/\1/' || true)"
awk -v d="$difference" 'BEGIN { exit !(d < 0.08) }' ||
  fail "the scalable icon drawn at 256 pixels is not the 256-pixel icon (RMSE $difference)"
echo "the scalable icon drawn at 256 pixels: RMSE $difference of the 256-pixel icon"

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

# 4b. Started from its desktop entry as a menu starts it (gio launch), with
#     no terminal emulator anywhere on the path and no terminal on any
#     descriptor: the show runs in its window, and a key ends it. The same
#     entry asking for a terminal cannot be started there at all.
mkdir -p "$WORK/menu-bin" "$WORK/menu-home"
for tool in sh dirname readlink; do ln -s "$(command -v "$tool")" "$WORK/menu-bin/$tool"; done
menu_launch() {
  (cd "$WORK/empty" && env -i HOME="$WORK/menu-home" PATH="$WORK/menu-bin:$root/usr/games" DISPLAY="$DISPLAY" \
    XDG_DATA_DIRS="$root/usr/share" "$(command -v gio)" launch "$1" </dev/null >>"$WORK/menu.log" 2>&1)
}
sed 's/^Terminal=false$/Terminal=true/' "$root/usr/share/applications/brelvank.desktop" >"$WORK/with-terminal.desktop"
if menu_launch "$WORK/with-terminal.desktop"; then
  sleep 1
  ! xdotool search --name '^BRELVANK$' >/dev/null 2>&1 || fail "a terminal emulator was found for the entry asking for one"
fi
grep -qi "terminal" "$WORK/menu.log" || fail "the entry asking for a terminal started without complaint: $(cat "$WORK/menu.log")"
: >"$WORK/menu.log"
menu_launch "$root/usr/share/applications/brelvank.desktop" || fail "gio launch failed: $(cat "$WORK/menu.log")"
window="$(wait_for_window)" || fail "the desktop entry opened no window: $(cat "$WORK/menu.log")"
menu_pid="$(xdotool getwindowpid "$window")"
deadline=$((SECONDS + WAIT_SECONDS))
while :; do
  import -window "$window" "$WORK/menu.png"
  colours="$(convert "$WORK/menu.png" -format '%k' info:)"
  ((colours > 3 || SECONDS >= deadline)) && break
  sleep 0.2
done
((colours > 3)) || fail "the desktop entry's show has no picture ($colours colours)"
for fd in 0 1 2; do
  target="$(readlink "/proc/$menu_pid/fd/$fd" 2>/dev/null || echo closed)"
  [[ $target != /dev/pts/* && $target != /dev/tty* ]] || fail "the menu's show has a terminal on descriptor $fd: $target"
done
sleep 1
kill -0 "$menu_pid" 2>/dev/null || fail "the menu's show ended by itself"
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key a
deadline=$((SECONDS + WAIT_SECONDS))
while kill -0 "$menu_pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.05; done
! kill -0 "$menu_pid" 2>/dev/null || fail "a key did not end the menu's show"
echo "started from its desktop entry with gio launch, the show ran in its window and a key ended it"

# 5. A folder holding one of the show's files, in another case, is the user's
#    own show: the program runs there and reports the file it lacks.
mkdir "$WORK/own"
cp "$root/usr/share/games/brelvank/brelvank.qpl" "$WORK/own/BRELVANK.QPL"
tmux_start "$(program_command "$WORK/own" "DISPLAY=$DISPLAY")"
wait_for_screen "File: BRELVANK.BIN not found" || fail "the show did not run in the folder holding BRELVANK.QPL"
expect_status_zero
tmux_history | grep -q "Error: 53" || fail "no error number before the file line"

# 6. Removed, it leaves nothing behind.
"${as_root[@]}" dpkg --root="$root" --purge brelvank brelvank-tools >"$WORK/dpkg.log" 2>&1 || { cat "$WORK/dpkg.log" >&2; fail "dpkg --purge failed"; }
find "$root" -mindepth 1 -not -path "$root/var/lib/dpkg/*" | sort >"$WORK/after"
grep -v "^$root/var/lib/dpkg/" "$WORK/before" >"$WORK/before.outside" || true
diff "$WORK/before.outside" "$WORK/after" >&2 || fail "removing the package left files behind"
# 7. Built again from scratch in another folder, the packages are the same
#    bytes: every time in them is the last commit's, and no folder of the
#    build is left in the programs.
again="$package_build-again"
rm -rf "$again"
debs_again="$(BRELVANK_NO_SETUP=1 bash "$source_dir/tools/build-package.sh" "$again" 2>"$WORK/build.log")" ||
  { cat "$WORK/build.log" >&2; fail "the packages were not built again"; }
for built in "$deb" "$tools_deb"; do
  name="$(basename "$built")"
  grep -q "/$name\$" <<<"$debs_again" || fail "built again, there is no $name"
  cmp "$built" "$again/$name" >&2 || fail "$name built again is not the same"
done
rm -rf "$again"
echo "built twice, the packages are the same bytes"
if epoch="$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null)"; then
  stamp="$(date -u -d "@$epoch" '+%F %T')"
  dpkg-deb --fsys-tarfile "$deb" | tar -tv --utc --full-time | awk '{ print $4 " " $5 }' | sort -u >"$WORK/times"
  [[ $(cat "$WORK/times") == "$stamp" ]] || fail "the package's files are not dated $stamp: $(tr '\n' ' ' <"$WORK/times")"
fi
echo PASS
