#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Every manual page of the tree renders without a warning, by groff and by
# man, and gives whatis its name line; the companion programs' pages each
# name every option their program's --help names.
# Usage: bash man_pages.sh BRELVANK-IMPORT BRELVANK-EXPORT SOURCE-DIR
set -euo pipefail
import_program="$1" export_program="$2" source_dir="$3"
status=0
for program in "$import_program" "$export_program"; do
  name="$(basename "$program")"
  page="$source_dir/docs/man/$name.1"
  [[ -f $page ]] || { echo "FAIL: no manual page $page" >&2; status=1; continue; }
  text="$(MANWIDTH=200 groff -man -Tutf8 -rLL=200n "$page" 2>/dev/null | sed 's/.\x08//g')"
  for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" <<<"$text" || { echo "FAIL: $name.1 does not name $option" >&2; status=1; }
  done
done
for page in "$source_dir"/docs/man/*.[1-9]; do
  name="$(basename "$page")"
  warnings="$(LC_ALL=C.UTF-8 groff -ww -man -Tutf8 -z "$page" 2>&1)"
  [[ -z $warnings ]] || { echo "FAIL: $name: $warnings" >&2; status=1; }
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  [[ -z $warnings ]] || { echo "FAIL: man -l $name: $warnings" >&2; status=1; }
  lexgrog "$page" >/dev/null 2>&1 || { echo "FAIL: $name: whatis finds no name line" >&2; status=1; }
done
((status == 0)) && echo "manual pages: ok"
exit "$status"
