// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/text_grid.h"

#include <algorithm>
#include <cstddef>

namespace brelvank::platform {

// Keeps a text screen as one row-after-row run of cells, with rows and columns counted from 1.
// set_mode sizes and resets it; put checks the position first, while cell and at index unchecked.
void TextGrid::set_mode(int columns, int rows) {
  columns_ = std::clamp(columns, 1, largest);
  rows_ = std::clamp(rows, 1, largest);
  cells_.assign(static_cast<std::size_t>(columns_ * rows_), GridCell{});
}

const GridCell& TextGrid::cell(int row, int column) const {
  // With 80 columns, row 2, column 3 is index 80 + 2 = 82.
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

GridCell& TextGrid::at(int row, int column) {
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

bool TextGrid::put(int row, int column, GridCell cell) {
  if (!contains(row, column)) return false;
  at(row, column) = cell;
  return true;
}

TextGrid::RowSpan TextGrid::scroll_up(int top, int bottom, std::uint8_t attribute) {
  const RowSpan span{std::max(top, 1), std::min(bottom, rows_)};
  if (span.empty()) return span;
  // Goes downwards so each row is copied before it is overwritten; a one-row span skips this and
  // is only blanked.
  for (int row = span.top; row < span.bottom; ++row) {
    for (int column = 1; column <= columns_; ++column) at(row, column) = cell(row + 1, column);
  }
  for (int column = 1; column <= columns_; ++column) at(span.bottom, column) = {' ', attribute};
  return span;
}

int TextGrid::lowest_text_row(int last_row) const {
  for (int row = std::min(rows_, last_row); row >= 1; --row) {
    const auto first = cells_.begin() + (row - 1) * columns_;
    // Attributes don't count, so a coloured row of spaces is passed over.
    if (std::any_of(first, first + columns_,
                    [](const GridCell& c) { return c.character != ' ' && c.character != 0; })) {
      return row;
    }
  }
  return 0;
}

}  // namespace brelvank::platform
