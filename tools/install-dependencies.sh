#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the Debian packages that are missing.
set -euo pipefail

# "show" for building and running the program and its companions, "package"
# for building its Debian package as well, "web" for building its page,
# "tests" for everything the tests and CI's habit checks need.
# The window's text screen font is made from console-data's console font,
# read through zlib; the screen saver draws through Xlib as well.
show_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libx11-dev libspng-dev libimagequant-dev libgif-dev
  console-data zlib1g-dev)
package_packages=("${show_packages[@]}" dpkg-dev file)
# The browser build: emscripten (with Node.js for its tools), the console
# font of the text screen, and a native compiler and zlib for the font maker
# that makes the page's font from it.
web_packages=(cmake ninja-build emscripten nodejs console-data g++ zlib1g-dev)
test_packages=("${package_packages[@]}" "${web_packages[@]}" chromium-headless-shell
  clang clang-format clang-tidy libclang-rt-14-dev libgtest-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils tmux lintian desktop-file-utils groff man-db fakeroot zlib1g-dev
  strace libx11-dev librsvg2-bin procps shellcheck libglib2.0-bin xscreensaver libxml2-utils)

case "${1:-show}" in
  show) wanted=("${show_packages[@]}") ;;
  package) wanted=("${package_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  tests) wanted=("${test_packages[@]}") ;;
  *) echo "usage: $0 [show|package|web|tests]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
# The page's test installs its pinned packages with npm. A Node.js from
# outside Debian brings its own npm (and conflicts with Debian's); Debian's
# nodejs does not, so Debian's npm comes in only where no npm command is.
if [[ "${1:-show}" == tests ]] && ! command -v npm >/dev/null; then
  missing+=(npm)
fi
if ((${#missing[@]} == 0)); then
  exit 0
fi

as_root=()
if [[ "$(id -u)" -ne 0 ]]; then
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update
# Other installs on the same machine may hold the package lock for a while.
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
