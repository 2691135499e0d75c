#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The README's commands on a fresh Debian 12: a minimal root made anew with
# debootstrap (bookworm, minbase with ca-certificates), this clone's
# committed HEAD cloned into it, and in it, as root, nothing but the README's
# test command and then its show command. The show runs on a terminal (tmux)
# under an X server, both of which the test command installed; it is shot (a
# PNG beside the root) and ended with a key in its window, with status 0.
# Usage (as root): bash tools/test-fresh-debian.sh [DIR]   (default build/fresh-debian)
# DIR is removed and made again; the shot goes to DIR.png, the logs to DIR.log/.
# Only this machine's way to the package registries is carried into the root:
# its Debian sources and apt settings, its name server, the certificate
# authorities it added and npm's registry and certificate file.
set -eEuo pipefail
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
root="$(cd "$(dirname "$0")/.." && pwd)"
target="$(realpath -m "${1:-$root/build/fresh-debian}")"
logs="$target.log"
shot="$target.png"
clone=/root/brelvank

if [[ $(id -u) -ne 0 ]]; then
  echo "$0: run as root (it mounts and chroots)" >&2
  exit 2
fi
if [[ $target == / || $target == "$root" ]]; then
  echo "$0: will not make a root at $target" >&2
  exit 2
fi
commit="$(git -C "$root" rev-parse HEAD)"
if ! git -C "$root" diff --quiet HEAD; then
  echo "note: uncommitted changes are not tested; the root gets $commit" >&2
fi

started=$SECONDS
phase() { echo "== $(date +%T) (+$((SECONDS - started)) s) $*"; }
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Whatever is mounted at or below the target, deepest first.
mounts_below() {
  findmnt -rn -o TARGET | awk -v t="$target" '$0 == t || index($0, t "/") == 1' | sort -r
}

# Processes whose root is the target: what this script started in it and
# what those started. Ended by their ids, so that the mounts can go.
processes_inside() {
  local link pid
  for link in /proc/[0-9]*/root; do
    pid="${link#/proc/}"
    pid="${pid%/root}"
    if [[ $(readlink "$link" 2>/dev/null) == "$target" ]]; then echo "$pid"; fi
  done
  return 0
}

xvfb_pid=""
cleanup() {
  local status=$? pid mount
  for pid in $xvfb_pid $(processes_inside); do
    kill "$pid" 2>/dev/null || true
  done
  sleep 1
  for pid in $(processes_inside); do kill -KILL "$pid" 2>/dev/null || true; done
  for mount in $(mounts_below); do
    umount "$mount" 2>/dev/null || umount -l "$mount" || true
  done
  if [[ -n $(mounts_below) ]]; then
    echo "still mounted below $target:" >&2
    mounts_below >&2
  fi
  phase "done, status $status"
  exit "$status"
}

# In the root, with the environment of a root login and no terminal.
in_root() {
  chroot "$target" /usr/bin/env -i HOME=/root TERM=xterm LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

# The Debian mirror this machine's apt uses, for debootstrap.
mirror() {
  local uri
  uri="$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk 'tolower($1) == "uris:" && $2 ~ /debian\/?$/ { print $2; exit }')"
  [[ -n $uri ]] || uri="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk '$1 == "deb" && $3 ~ /^bookworm$/ { print $2; exit }')"
  echo "${uri:-http://deb.debian.org/debian}"
}

# This machine's way to the registries, into the root.
carry_registry_settings() {
  cp /etc/resolv.conf "$target/etc/resolv.conf"
  local file
  # Its Debian sources in place of debootstrap's single line, with the
  # keyrings they name, and its apt settings that reach the network.
  if compgen -G '/etc/apt/sources.list.d/*.sources' >/dev/null || compgen -G '/etc/apt/sources.list.d/*.list' >/dev/null; then
    rm -f "$target/etc/apt/sources.list"
    if [[ -f /etc/apt/sources.list ]]; then cp /etc/apt/sources.list "$target/etc/apt/"; fi
    for file in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
      if [[ -f $file ]]; then cp "$file" "$target/etc/apt/sources.list.d/"; fi
    done
    local keyring
    { grep -rhoiE 'signed-by[:=] *[^] ]+' "$target/etc/apt/sources.list.d" "$target/etc/apt/sources.list" 2>/dev/null || true; } |
      sed -E 's/^[^:=]*[:=] *//' | while read -r keyring; do
      if [[ -f $keyring && ! -e $target$keyring ]]; then
        mkdir -p "$(dirname "$target$keyring")"
        cp "$keyring" "$target$keyring"
      fi
    done
  fi
  for file in /etc/apt/apt.conf /etc/apt/apt.conf.d/*; do
    if [[ -f $file ]] && grep -q 'Acquire::' "$file"; then cp "$file" "$target/etc/apt/apt.conf.d/"; fi
  done
  # The certificate authorities this machine added (a proxy's, say).
  if compgen -G '/usr/local/share/ca-certificates/*' >/dev/null; then
    cp -r /usr/local/share/ca-certificates/. "$target/usr/local/share/ca-certificates/"
    in_root update-ca-certificates >"$logs/ca-certificates.log" 2>&1 ||
      { cat "$logs/ca-certificates.log" >&2; fail "update-ca-certificates failed"; }
  fi
  # npm's registry and certificate file as this machine's npm has them; no
  # other setting (and no credential) is carried over.
  if command -v npm >/dev/null; then
    local registry cafile
    registry="$(npm config get registry 2>/dev/null || true)"
    cafile="$(npm config get cafile 2>/dev/null || true)"
    : >"$target/etc/npmrc"
    if [[ -n $registry && $registry != null && $registry != undefined ]]; then
      echo "registry=$registry" >>"$target/etc/npmrc"
    fi
    if [[ -n $cafile && $cafile != null && $cafile != undefined ]]; then
      echo "cafile=$cafile" >>"$target/etc/npmrc"
    fi
  fi
}

mount_system() {
  mount -t proc proc "$target/proc"
  mount -t sysfs sysfs "$target/sys"
  mount --bind /dev "$target/dev"
  mount --bind /dev/pts "$target/dev/pts"
  mount -t tmpfs -o mode=1777,nosuid,nodev shm "$target/dev/shm"
}

# 1. The root, made anew.
[[ -z $(mounts_below) ]] || fail "something is still mounted below $target: $(mounts_below | tr '\n' ' ')"
trap cleanup EXIT
rm -rf "$target" "$logs" "$shot"
mkdir -p "$target" "$logs"
if ! command -v debootstrap >/dev/null; then
  phase "installing debootstrap"
  apt-get update >"$logs/host-apt.log" 2>&1
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends debootstrap \
    >>"$logs/host-apt.log" 2>&1 || { cat "$logs/host-apt.log" >&2; fail "debootstrap could not be installed"; }
fi
phase "debootstrap bookworm from $(mirror) into $target"
debootstrap --variant=minbase --include=ca-certificates bookworm "$target" "$(mirror)" >"$logs/debootstrap.log" 2>&1 ||
  { tail -n 30 "$logs/debootstrap.log" >&2; fail "debootstrap failed"; }
mount_system
carry_registry_settings

# 2. The clone, made from outside: the root has no git, and needs none.
phase "cloning $commit"
git clone --quiet --no-checkout "$root" "$target$clone"
git -C "$target$clone" checkout --quiet --detach "$commit"

# 3. The README's test command.
phase "bash tools/run-tests.sh (log: $logs/run-tests.log)"
tests_started=$SECONDS
status=0
in_root bash -c "cd $clone && bash tools/run-tests.sh" </dev/null >"$logs/run-tests.log" 2>&1 || status=$?
grep -E 'tests passed|tests failed|\*\*\*Failed|Failed  |Timeout' "$logs/run-tests.log" || true
phase "the test command ended with status $status after $((SECONDS - tests_started)) s"
((status == 0)) || { tail -n 60 "$logs/run-tests.log" >&2; fail "the README's test command failed"; }

# 4. The README's show command, on a terminal (tmux, which the test command
#    installed) as a user starts it, under an X server of the root's own
#    (Xvfb, installed likewise); the key goes to its window.
phase "bash tools/run-show.sh (log: $logs/run-show.log)"
mkdir -p "$target/tmp/fresh"
in_root Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$target/tmp/fresh/display" \
  >"$logs/xvfb.log" 2>&1 &
xvfb_pid=$!
display=""
for _ in $(seq 300); do
  if [[ -s $target/tmp/fresh/display ]]; then
    display=":$(tr -d '[:space:]' <"$target/tmp/fresh/display")"
    in_root DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break
  fi
  sleep 0.1
done
in_root DISPLAY="$display" xdpyinfo >/dev/null 2>&1 || fail "the root's X server did not start: $(cat "$logs/xvfb.log")"
x() { in_root DISPLAY="$display" "$@"; }
show_log() { in_root tmux -L fresh capture-pane -p -S - -t show >"$logs/run-show.log" 2>/dev/null || true; }
in_root tmux -L fresh -f /dev/null new-session -d -s show -x 120 -y 40 \
  "cd $clone && DISPLAY=$display bash tools/run-show.sh; echo \$? >/tmp/fresh/status; exec sleep 600"
window=""
# It builds the program first.
deadline=$((SECONDS + 1800))
while ((SECONDS < deadline)) && [[ ! -s $target/tmp/fresh/status ]]; do
  window="$(x xdotool search --name '^BRELVANK$' 2>/dev/null | head -n 1 || true)"
  [[ -n $window ]] && break
  sleep 0.5
done
[[ -n $window ]] || { show_log; cat "$logs/run-show.log" >&2; fail "the show opened no window"; }
phase "the show's window is there"
# Until the picture is on the screen.
colours=0
for _ in $(seq 60); do
  sleep 0.5
  x import -window root /tmp/fresh/shot.png
  colours="$(x convert /tmp/fresh/shot.png -format '%k' info:)"
  ((colours > 3)) && break
done
cp "$target/tmp/fresh/shot.png" "$shot"
((colours > 3)) || fail "the window shows no picture ($colours colours; see $shot)"
echo "the screen shows $colours colours: $shot"
[[ ! -s $target/tmp/fresh/status ]] || { show_log; fail "the show ended by itself"; }
x xdotool windowfocus --sync "$window"
x xdotool key a
for _ in $(seq 300); do
  [[ -s $target/tmp/fresh/status ]] && break
  sleep 0.1
done
show_log
[[ -s $target/tmp/fresh/status ]] || fail "a key in the window did not end the show"
status="$(cat "$target/tmp/fresh/status")"
if x xdotool search --name '^BRELVANK$' >/dev/null 2>&1; then fail "the window outlived the key"; fi
[[ $status == 0 ]] || { cat "$logs/run-show.log" >&2; fail "the show ended with status $status after a key"; }
phase "the show ended with status 0 after a key"
in_root tmux -L fresh kill-server
echo "fresh Debian 12: the test command and the show command pass ($((SECONDS - started)) s in all)"
