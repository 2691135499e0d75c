// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/item_scanner.h"

#include "services/error_code.h"

namespace brelvank {

namespace {

constexpr int space = 0x20;
constexpr int comma = 0x2C;
constexpr int carriage_return = 0x0D;
constexpr int line_feed = 0x0A;
constexpr int nul = 0x00;

// Consumes a line feed directly after a carriage return; anything else stays.
void skip_line_feed(OpenFile& file) {
  const int c = file.next_char();
  if (c != line_feed && c != OpenFile::end) file.put_back();
}

// After an item that ended at a space or the end of the file: the spaces up to
// the next comma or line end, and that separator.
void finish_after_space(OpenFile& file) {
  int c = file.next_char();
  while (c == space) c = file.next_char();
  if (c == OpenFile::end || c == comma) return;
  if (c == carriage_return) {
    skip_line_feed(file);
    return;
  }
  file.put_back();
}

}  // namespace

std::string scan_item(OpenFile& file) {
  int c = file.next_char();
  while (c == space) c = file.next_char();
  if (c == OpenFile::end) raise_error(error::input_past_end);

  std::string text;
  // A carriage return right after a line feed of the item is the second half
  // of a reversed line end, not the end of the item.
  bool after_line_feed = false;
  for (;; c = file.next_char()) {
    if (c == OpenFile::end || c == space) {
      finish_after_space(file);
      return text;
    }
    if (c == comma) return text;
    if (c == carriage_return) {
      if (!after_line_feed) {
        skip_line_feed(file);
        return text;
      }
      after_line_feed = false;
      continue;
    }
    after_line_feed = c == line_feed;
    if (c == nul) continue;
    if (text.size() < item_text_limit) text.push_back(static_cast<char>(c));
  }
}

}  // namespace brelvank
