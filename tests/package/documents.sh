#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What the project tells its users, checked where it is written: the licence
# (its text, the line that opens every source file, the README's section, the
# package's machine-readable copyright with the page font's own stanza), the
# photosensitivity warning (near the README's top, in the manual page's
# WARNING, on the page before its canvas), the ways out, which the manual
# page takes from their table and the README only points to, and the
# README's links to the documents its other sections moved to.
# Usage: bash documents.sh SOURCE-DIR
set -euo pipefail
source_dir="$(realpath "$1")"
cd "$source_dir"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# 1. The licence.
if [[ -f /usr/share/common-licenses/GPL-2 ]]; then
  cmp -s COPYING /usr/share/common-licenses/GPL-2 || fail "COPYING is not the text of the GNU GPL, version 2"
else
  head -2 COPYING | grep -q 'Version 2, June 1991' || fail "COPYING is not the text of the GNU GPL, version 2"
fi

# Every source file names its licence in one line among its first three; a
# checkout lists its files, anything else is searched.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files() { git ls-files; }
else
  files() { find . -path ./build -prune -o -type f -print | sed 's|^\./||'; }
fi
while IFS= read -r file; do
  head -3 "$file" | grep -qx '.*SPDX-License-Identifier: GPL-2.0-or-later.*' || fail "$file does not name its licence"
done < <(files | grep -E '(\.(cpp|h|sh|in|cmake|mjs|js|css|html|tsv|desktop|[16])|(^|/)CMakeLists\.txt|^\.ci/run)$')

licence="$(awk '/^## Licence$/ { inside = 1; next } /^## / { inside = 0 } inside' README.md | tr -s ' \n' '  ')"
for words in 'GNU General Public License' 'version 2 of the License or (at your option) any later version' '(COPYING)'; do
  [[ $licence == *"$words"* ]] || fail "the README's Licence section does not say: $words"
done

# The copyright file in Debian's machine-readable format: the format's
# header, then paragraphs of known fields; every Files paragraph has its
# Copyright and a License whose text is given, in it or in a License
# paragraph of its own; the source is GPL-2+, the page's font GPL-2 with
# where it comes from.
problems="$(awk '
  function field_name(line) { return substr(line, 1, index(line, ":") - 1) }
  function end_paragraph() {
    if (count == 0) return
    if (paragraph == 1) {
      if (fields["Format"] != "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        print "the header does not name the format 1.0"
    } else if ("Files" in fields) {
      if (!("Copyright" in fields)) print "Files: " fields["Files"] " has no Copyright"
      if (!("License" in fields)) print "Files: " fields["Files"] " has no License"
      else if (!has_text) used[fields["License"]] = 1
      if (fields["Files"] == "*") source_licence = fields["License"]
      if (comment ~ /console-data/) font_licence = fields["License"]
    } else if ("License" in fields) {
      given[fields["License"]] = 1
    } else {
      print "a paragraph of neither Files nor License"
    }
    delete fields; count = 0; has_text = 0; comment = ""; paragraph++
  }
  BEGIN { paragraph = 1; known = " Format Upstream-Name Upstream-Contact Source Disclaimer Comment License Copyright Files " }
  /^$/ { end_paragraph(); next }
  /^[ \t]/ {
    if (last == "License") has_text = 1
    if (last == "Comment") comment = comment " " $0
    next
  }
  {
    name = field_name($0)
    if (name == "" || index(known, " " name " ") == 0) print "an unknown field: " $0
    value = substr($0, index($0, ":") + 1); sub(/^ +/, "", value)
    fields[name] = value; last = name; count++
    if (name == "Comment") comment = value
  }
  END {
    end_paragraph()
    for (licence in used) if (!(licence in given)) print "no text for the licence " licence
    if (source_licence != "GPL-2+") print "the source is not GPL-2+: " source_licence
    if (font_licence != "GPL-2") print "no stanza for the page font from console-data under GPL-2"
  }' tools/package/copyright)"
[[ -z $problems ]] || fail "tools/package/copyright: $problems"

# 2. The photosensitivity warning, the same sentence in all three.
warning="flashes a light about ten times a second, which can trigger seizures in people with photosensitive epilepsy."
flat() { tr -s ' \n' '  '; }
head -15 README.md | flat | grep -qF "$warning" || fail "the README has no photosensitivity warning near its top"
awk '/^\.SH / { inside = ($2 == "WARNING") ; next } inside' docs/man/brelvank.6 | flat | grep -qF "$warning" ||
  fail "brelvank(6) has no WARNING section with the photosensitivity warning"
page=platform/web/page/index.html
notice_line="$(grep -n 'id="photosensitivity"' "$page" | cut -d: -f1 | head -1)"
canvas_line="$(grep -n '<canvas' "$page" | cut -d: -f1 | head -1)"
if [[ -z $notice_line ]] || ! sed -n "${notice_line}p" "$page" | sed 's/<[^>]*>//g' | flat | grep -qF "$warning"; then
  fail "the page has no photosensitivity warning"
elif ((notice_line > canvas_line)); then
  fail "the page's photosensitivity warning comes after its canvas"
fi

# 3. The ways out: the manual page's from the table; the README points to
#    them and keeps no copy of its own that could drift.
bash tools/package/ways-out.sh check docs/man/brelvank.6 >&2 || fail "the ways out have drifted from their table"
if ! grep -qF '](docs/man/brelvank.6)' README.md || ! grep -qF 'EXIT STATUS' README.md; then
  fail "the README does not point to brelvank(6)'s EXIT STATUS"
fi
while IFS=$'\t' read -r way _; do
  [[ $way == \#* || -z $way || $way == note ]] && continue
  if grep -qiF -- "$way" README.md; then fail "the README keeps a copy of a way out: $way"; fi
done <tools/package/ways-out.tsv

# 4. The README links every document its moved sections went to, and each
#    link reaches a file of the tree (an anchor, a heading of that file).
for target in docs/man/brelvank.6 docs/BUILDING.md docs/ARCHITECTURE.md bench/README.md; do
  grep -qF "]($target" README.md || fail "the README does not link $target"
done
while IFS= read -r link; do
  file="${link%%#*}" anchor=""
  [[ $link == *#* ]] && anchor="${link#*#}"
  [[ -f $file ]] || { fail "the README links $link, which is not there"; continue; }
  [[ -z $anchor ]] && continue
  # GitHub's anchors: the heading in lower case, spaces as hyphens, other
  # punctuation gone.
  grep '^#' "$file" | sed 's/^#* *//' | tr '[:upper:]' '[:lower:]' | sed 's/[^a-z0-9 _-]//g; s/ /-/g' |
    grep -qxF -- "$anchor" || fail "the README links $link: $file has no such heading"
done < <(grep -oE '\]\([^)#:]+(#[^)]*)?\)' README.md | sed 's/^](//; s/)$//')

if ((failures > 0)); then
  echo "$failures checks failed" >&2
  exit 1
fi
echo "documents: ok"
