#!/usr/bin/env bash
# Installs the Debian packages that are missing: "show" for building and
# running the program, "tests" for everything the tests need as well.
set -euo pipefail

show_packages=(cmake ninja-build g++ pkg-config libsdl2-dev)
test_packages=("${show_packages[@]}" clang clang-format clang-tidy libclang-rt-14-dev libgtest-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils tmux)

case "${1:-show}" in
  show) wanted=("${show_packages[@]}") ;;
  tests) wanted=("${test_packages[@]}") ;;
  *) echo "usage: $0 [show|tests]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

as_root=()
if [[ "$(id -u)" -ne 0 ]]; then
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
