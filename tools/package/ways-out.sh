#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The show's ways out are written once, in ways-out.tsv beside this script;
# the README's "Ways out" section and the manual page's EXIT STATUS section
# are both made from it, so that the two cannot tell different stories.
# Usage: ways-out.sh markdown|roff           print the section as made
#        ways-out.sh check|write README MANUAL-PAGE
# check ends with status 1, and shows the difference, when a file's section
# is not the one the table makes; write puts the made sections in place.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
table="$here/ways-out.tsv"

# Markdown, as the README shows it: the table, then the notes.
markdown() {
  awk -F'\t' '
    /^#/ || NF == 0 { next }
    $1 == "note" { notes = notes $2 "\n"; next }
    { rows = rows "| " $1 " | " $2 " | " $3 " |\n" }
    END {
      printf "\n<!-- Made from tools/package/ways-out.tsv by tools/package/ways-out.sh: edit the table. -->\n\n"
      printf "| way out | exit status | terminal |\n|---|---|---|\n%s\n%s\n", rows, notes
    }' "$table"
}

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

readme_from='^### Ways out$' readme_to='^#'
manual_from='^\.SH "EXIT STATUS"$' manual_to='^\.SH '

case "${1:-}" in
  markdown) markdown ;;
  roff) roff ;;
  check)
    (($# == 3)) || { echo "usage: $0 check README MANUAL-PAGE" >&2; exit 2; }
    status=0
    diff -u --label "$2 (Ways out)" --label "made from $table" <(section "$2" "$readme_from" "$readme_to") <(markdown) ||
      status=1
    diff -u --label "$3 (EXIT STATUS)" --label "made from $table" <(section "$3" "$manual_from" "$manual_to") <(roff) ||
      status=1
    ((status == 0)) || echo "ways out drifted from $table: bash $0 write $2 $3 mends it" >&2
    exit "$status"
    ;;
  write)
    (($# == 3)) || { echo "usage: $0 write README MANUAL-PAGE" >&2; exit 2; }
    markdown | replace_section "$2" "$readme_from" "$readme_to"
    roff | replace_section "$3" "$manual_from" "$manual_to"
    ;;
  *) echo "usage: $0 markdown|roff|check README MANUAL-PAGE|write README MANUAL-PAGE" >&2; exit 2 ;;
esac
