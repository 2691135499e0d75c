#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the show's page with Debian's emscripten and puts it, with all its
# files, into DIR, which any static web server can serve:
#   bash tools/build-web.sh DIR && python3 -m http.server --bind 127.0.0.1 --directory DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [[ $# -ne 1 || "$1" == -* ]]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
out="$1"
bash "$root/tools/install-dependencies.sh" web
build="${BRELVANK_WEB_BUILD:-$root/build/web}"
# Emscripten's JavaScript optimiser finds Debian's acorn there.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake -S "$root" --preset web -B "$build" >/dev/null
cmake --build "$build"
mkdir -p "$out"
cp "$build"/page/* "$out"/
echo "The page is in $out: serve it, for example, with"
echo "  python3 -m http.server --bind 127.0.0.1 --directory $out 8000"
echo "and open http://127.0.0.1:8000/"
