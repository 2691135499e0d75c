#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The show's ways out are written once, in ways-out.tsv beside this script,
# and the manual page's EXIT STATUS section is made from it; every other
# document points to that section rather than keeping a copy that could
# drift.
# Usage: ways-out.sh roff                        print the section as made
#        ways-out.sh check|write MANUAL-PAGE
# check ends with status 1, and shows the difference, when the page's section
# is not the one the table makes; write puts the made section in place.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
table="$here/ways-out.tsv"

# roff for the manual page: each exit status a tagged paragraph (ways out
# in a row with the same status and terminal share one), then the notes.
# `code` is bold with its minus signs as such, "quotes" are typeset quotes,
# and a line never starts with a control character.
roff() {
  awk -F'\t' '
    function mark(text,    out, code) {
      out = ""
      while (match(text, /`[^`]*`/)) {
        code = substr(text, RSTART + 1, RLENGTH - 2)
        gsub(/-/, "\\-", code)
        out = out substr(text, 1, RSTART - 1) "\\fB" code "\\fR"
        text = substr(text, RSTART + RLENGTH)
      }
      text = out text
      while (match(text, /"[^"]*"/)) text = substr(text, 1, RSTART - 1) "\\(lq" substr(text, RSTART + 1, RLENGTH - 2) "\\(rq" substr(text, RSTART + RLENGTH)
      if (text ~ /^[.\x27]/) text = "\\&" text
      return text
    }
    /^#/ || NF == 0 { next }
    function flush() {
      if (ways == "") return
      printf ".TP\n%s\n%s.\nTerminal: %s.\n", status ~ /^[0-9]+$/ ? ".B " status : mark(status), mark(ways), mark(terminal)
      ways = ""
    }
    BEGIN { print ".\\\" Made from tools/package/ways-out.tsv by tools/package/ways-out.sh: edit the table." }
    $1 == "note" { notes = notes mark($2) "\n"; next }
    $2 == status && $3 == terminal { ways = ways "; " $1; next }
    { flush(); status = $2; terminal = $3; ways = toupper(substr($1, 1, 1)) substr($1, 2) }
    END { flush(); printf ".PP\n%s", notes }' "$table"
}

# The lines of a file strictly between the line that matches `from` and the
# next line that matches `to`; and the file with those lines replaced.
section() { awk -v from="$2" -v to="$3" '$0 ~ from { inside = 1; next } inside && $0 ~ to { exit } inside' "$1"; }
replace_section() {
  local made
  made="$(mktemp)"
  cat >"$made"
  awk -v from="$2" -v to="$3" -v made="$made" '
    $0 ~ from { print; while ((getline line < made) > 0) print line; inside = 1; next }
    inside && $0 ~ to { inside = 0 }
    !inside' "$1" >"$1.partial"
  rm -f "$made"
  mv "$1.partial" "$1"
}

manual_from='^\.SH "EXIT STATUS"$' manual_to='^\.SH '

usage="usage: $0 roff|check MANUAL-PAGE|write MANUAL-PAGE"
case "${1:-}" in
  roff)
    (($# == 1)) || { echo "$usage" >&2; exit 2; }
    roff
    ;;
  check)
    (($# == 2)) || { echo "$usage" >&2; exit 2; }
    grep -q "$manual_from" "$2" || { echo "$2 has no EXIT STATUS section" >&2; exit 1; }
    diff -u --label "$2 (EXIT STATUS)" --label "made from $table" <(section "$2" "$manual_from" "$manual_to") <(roff) ||
      { echo "the ways out drifted from $table: bash $0 write $2 mends it" >&2; exit 1; }
    ;;
  write)
    (($# == 2)) || { echo "$usage" >&2; exit 2; }
    grep -q "$manual_from" "$2" || { echo "$2 has no EXIT STATUS section" >&2; exit 1; }
    roff | replace_section "$2" "$manual_from" "$manual_to"
    ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
