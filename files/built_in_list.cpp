// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/built_in_list.h"

#include "files/number_syntax.h"
#include "services/error_code.h"

namespace brelvank {

namespace {
bool is_skipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }
}  // namespace

// The position moves only after the item and its separator are accepted, so a call that raises
// leaves line_ and column_ where they were.
Single BuiltInList::read() {
  if (!started_) {
    line_ = 0;
    column_ = 0;
    started_ = true;
  }
  if (line_ >= lines_.size()) raise_error(error::out_of_data);
  std::string_view rest = lines_[line_].substr(column_);
  while (!rest.empty() && is_skipped(rest.front())) rest.remove_prefix(1);

  const ScannedNumber number = scan_number(rest);
  rest.remove_prefix(number.length);
  while (!rest.empty() && is_skipped(rest.front())) rest.remove_prefix(1);

  if (rest.empty()) {
    ++line_;
    column_ = 0;
  } else if (rest.front() == ',') {
    // Steps just past the comma: after the 2 of the 22-character show list, 20 characters remain,
    // so column_ becomes 22 - 20 + 1 = 3, the digit 3.
    column_ = lines_[line_].size() - rest.size() + 1;
  } else {
    raise_error(error::syntax_error);
  }
  return number.value;
}

}  // namespace brelvank
