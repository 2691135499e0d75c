// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The text screen's grid of character cells as the program wrote it, once for
// every platform; a text console only shows it (on a terminal, in a page).
// Rows and columns count from 1, as the BIOS's cursor positions do.

#include <cstdint>
#include <span>
#include <vector>

namespace brelvank::platform {

struct GridCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;  // light grey on black
  friend bool operator==(const GridCell&, const GridCell&) = default;
};

class TextGrid {
 public:
  // The largest grid a mode set makes, on either axis.
  static constexpr int largest = 255;

  // A BIOS text mode set: columns x rows of blank cells (1 to 255 of each).
  void set_mode(int columns, int rows);
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  bool contains(int row, int column) const {
    return row >= 1 && row <= rows_ && column >= 1 && column <= columns_;
  }
  // Only inside the grid.
  const GridCell& cell(int row, int column) const;
  // Every cell, row by row.
  std::span<const GridCell> cells() const { return cells_; }

  // Whether the cell is in the grid; one outside it is not written.
  bool put(int row, int column, GridCell cell);

  // The rows a scroll moved, top to bottom; none when top > bottom.
  struct RowSpan {
    int top = 1;
    int bottom = 0;
    bool empty() const { return top > bottom; }
  };
  // Rows top..bottom (as much of them as is in the grid) up by one; the
  // bottom row becomes blank in attribute.
  RowSpan scroll_up(int top, int bottom, std::uint8_t attribute);

  // The lowest row, of the first last_row, with anything but blanks on it
  // (a blank is a space or a 0); 0 when there is none.
  int lowest_text_row(int last_row) const;

 private:
  GridCell& at(int row, int column);

  int columns_ = 0;
  int rows_ = 0;
  std::vector<GridCell> cells_;
};

}  // namespace brelvank::platform
