#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The manual pages of the companion programs render without a warning, and
# each names every option its program's --help names.
# Usage: bash man_pages.sh BRELVANK-IMPORT BRELVANK-EXPORT SOURCE-DIR
set -euo pipefail
import_program="$1" export_program="$2" source_dir="$3"
status=0
for program in "$import_program" "$export_program"; do
  name="$(basename "$program")"
  page="$source_dir/docs/man/$name.1"
  [[ -f $page ]] || { echo "FAIL: no manual page $page" >&2; status=1; continue; }
  warnings="$(groff -ww -man -Tutf8 "$page" 2>&1 >/dev/null)"
  [[ -z $warnings ]] || { echo "FAIL: $name.1: $warnings" >&2; status=1; }
  text="$(MANWIDTH=200 groff -man -Tutf8 -rLL=200n "$page" 2>/dev/null | sed 's/.\x08//g')"
  for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" <<<"$text" || { echo "FAIL: $name.1 does not name $option" >&2; status=1; }
  done
done
((status == 0)) && echo "manual pages: ok"
exit "$status"
