// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/file_name.h"

#include "services/error_code.h"

namespace brelvank {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_forbidden(char c) {
  // The cast matters where char is signed: a byte such as 0x84 would otherwise be negative,
  // compare below 0x20 and be refused as a control character.
  if (static_cast<unsigned char>(c) < 0x20) return true;
  switch (c) {
    case '*':
    case '?':
    case '"':
    case '+':
    case ',':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '|':
      return true;
    default:
      return false;
  }
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

}  // namespace

void check_file_name(platform::FileSystem& files, std::string_view name) {
  if (name.empty()) raise_error(error::bad_file_name_or_number);

  const bool has_drive = name.size() >= 2 && name[1] == ':' && is_letter(name[0]);
  // The drive's colon is cut off here, so the loop refuses whatever colon it still meets: C:A gets
  // through it, while AB:C and C:A:B do not.
  const std::string_view rest = has_drive ? name.substr(2) : name;
  for (const char c : rest) {
    if (is_forbidden(c)) raise_error(error::bad_file_name);
  }

  // A relative name is resolved against the current directory, which has to
  // be readable for that.
  const bool relative = rest.empty() || !is_separator(rest.front());
  // A bare drive such as C: leaves rest empty and counts as relative too.
  if (relative && !files.current_directory_readable()) raise_error(error::device_unavailable);
}

}  // namespace brelvank
