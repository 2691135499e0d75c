#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian package of the show: sets up what is missing, makes a
# Release build of its own (installed under /usr) and packs it with CPack.
# Prints the path of the .deb. Usage: bash tools/build-package.sh [BUILD-DIR]
# With BRELVANK_NO_SETUP=1 it installs nothing (the tests use that).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/package}"
if [[ -z ${BRELVANK_NO_SETUP:-} ]]; then
  bash "$root/tools/install-dependencies.sh" package
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBRELVANK_SANITIZE=OFF -DBRELVANK_TESTS=OFF -DBRELVANK_BENCH=OFF -DBRELVANK_FUZZ=OFF >/dev/null
cmake --build "$build" --parallel "${BRELVANK_JOBS:-6}" >/dev/null
rm -f "$build"/brelvank_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/brelvank_*.deb
