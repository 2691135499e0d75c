#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up what is missing, builds the program and runs the show from the
# folder that holds its two data files.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-dependencies.sh" show
cmake -S "$root" --preset release >/dev/null
cmake --build "$root/build/release" --target brelvank
cd "$root/data"
exec "$root/build/release/brelvank"
