#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Sets up what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test: unit tests, and the
# end-to-end tests of the real program in a window (Xvfb) and on a terminal (tmux).
# Arguments go to ctest: -L unit runs the fast tests alone, -L platform the
# tests on the real platform, -L e2e the end-to-end ones.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-dependencies.sh" tests
build="$root/build/test"
cmake -S "$root" --preset test -DBRELVANK_WERROR="${BRELVANK_WERROR:-OFF}" >/dev/null
cmake --build "$build"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure --timeout 300 "$@"
# The unit tests once more with the software extended format, which the
# browser build computes with; the platform and end-to-end tests once are
# enough, so only the unit program is built there.
soft="$root/build/test-soft"
cmake -S "$root" --preset test-soft -DBRELVANK_WERROR="${BRELVANK_WERROR:-OFF}" >/dev/null
cmake --build "$soft" --target brelvank_tests
ctest --test-dir "$soft" --output-on-failure --timeout 300 -L unit "$@"
