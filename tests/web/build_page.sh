#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The set-up of the page's end-to-end test: builds the page into SITE with
# its own build folder, and installs the test's pinned npm packages (npm ci)
# into a copy of the test in RUN_DIR, so that a clean clone runs it.
# Usage: build_page.sh SOURCE_DIR SITE BUILD_DIR RUN_DIR
set -euo pipefail
source_dir="$1"
site="$2"
build_dir="$3"
run_dir="$4"
rm -rf "$site"
BRELVANK_WEB_BUILD="$build_dir" bash "$source_dir/tools/build-web.sh" "$site" >/dev/null
mkdir -p "$run_dir"
cp "$source_dir"/tests/web/{package.json,package-lock.json,lib.mjs,show_in_browser.mjs,page_from_keyboard.mjs} "$run_dir"/
cd "$run_dir"
npm ci --no-audit --no-fund --loglevel=error
