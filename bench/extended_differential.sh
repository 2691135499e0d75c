#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The software extended format against the x87's long double with millions
# of operand pairs of each kind, in an optimised build (the test suite runs
# the same comparisons with fewer):
#   bash bench/extended_differential.sh [operand-pairs=5000000]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/bench-extended"
cmake -S "$root" --preset bench-extended >/dev/null
cmake --build "$build" --target brelvank_tests >/dev/null
BRELVANK_DIFFERENTIAL_OPERANDS="${1:-5000000}" "$build/tests/brelvank_tests" --gtest_filter='SoftExtended.*'
