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
# The page's font is made by the window's font maker, so it is built first,
# natively, in a folder of the page's build.
font_maker_build="$build/font-maker"
cmake -S "$root/tools/font" -B "$font_maker_build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$font_maker_build" >/dev/null
# Emscripten's JavaScript optimiser finds Debian's acorn there.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
emcmake cmake -S "$root" --preset web -B "$build" \
  -DBRELVANK_FONT_MAKER="$font_maker_build/make_cp437_font" >/dev/null
cmake --build "$build"
mkdir -p "$out"
cp "$build"/page/* "$out"/
echo "The page is in $out: serve it, for example, with"
echo "  python3 -m http.server --bind 127.0.0.1 --directory $out 8000"
echo "and open http://127.0.0.1:8000/"
