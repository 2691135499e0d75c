// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The program's fixed list of numbers, read one item at a time in the same
// number syntax as a file.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "services/number_model.h"

namespace brelvank {

// The show's list: the nine palette entries that light up, on one line.
inline constexpr std::array<std::string_view, 1> show_list_lines{" 2,3,4,5,6,7,8,255,254"};

class BuiltInList {
 public:
  // Each line ends with an end-of-line mark; the last one is followed by the
  // end-of-list mark.
  explicit BuiltInList(std::span<const std::string_view> lines = show_list_lines) : lines_(lines) {}

  // The next item. Raises 4 after the last one, 2 when an item is followed by
  // anything but a comma or the end of its line, and the number syntax's 6
  // and 13.
  Single read();

 private:
  std::span<const std::string_view> lines_;
  bool started_ = false;
  std::size_t line_ = 0;
  std::size_t column_ = 0;
};

}  // namespace brelvank
