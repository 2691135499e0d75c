// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/page_text_console.h"

#include <cstddef>

#include "platform/web/page_bridge.h"

namespace brelvank::platform {

namespace {
constexpr std::uint8_t light_grey_on_black = 0x07;
constexpr std::uint8_t carriage_return = 0x0D;
constexpr std::uint8_t line_feed = 0x0A;
}  // namespace

void PageTextConsole::set_mode(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  cells_.assign(static_cast<std::size_t>(columns * rows), Cell{});
  console_row_ = 0;
  console_column_ = 1;
  page::set_text_mode(columns, rows);
}

PageTextConsole::Cell& PageTextConsole::cell(int row, int column) {
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
}

void PageTextConsole::put_cell(int row, int column, std::uint8_t character, std::uint8_t attribute) {
  if (row < 1 || row > rows_ || column < 1 || column > columns_) return;
  cell(row, column) = {character, attribute};
  page::put_cell(row, column, character, attribute);
}

void PageTextConsole::scroll_up(int top, int bottom, std::uint8_t attribute) {
  if (top < 1 || bottom > rows_ || top > bottom) return;
  for (int row = top; row < bottom; ++row) {
    for (int column = 1; column <= columns_; ++column) cell(row, column) = cell(row + 1, column);
  }
  for (int column = 1; column <= columns_; ++column) cell(bottom, column) = {' ', attribute};
  page::scroll_up(top, bottom, attribute);
}

int PageTextConsole::lowest_text_row() const {
  for (int row = rows_; row >= 1; --row) {
    for (int column = 1; column <= columns_; ++column) {
      const Cell& c = cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
      if (c.character != ' ' && c.character != 0) return row;
    }
  }
  return 0;
}

void PageTextConsole::start_console_text() {
  // The console text of a run that never set a text mode gets the start-up grid.
  if (rows_ == 0) set_mode(80, 25);
  console_row_ = lowest_text_row();
  console_column_ = 1;
  new_console_line();
}

void PageTextConsole::new_console_line() {
  ++console_row_;
  if (console_row_ > rows_) {
    scroll_up(1, rows_, light_grey_on_black);
    console_row_ = rows_;
  }
}

void PageTextConsole::write_console(std::uint8_t byte) {
  if (console_row_ == 0) start_console_text();
  if (byte == carriage_return) {
    console_column_ = 1;
    return;
  }
  if (byte == line_feed) {
    new_console_line();
    return;
  }
  if (console_column_ > columns_) {
    console_column_ = 1;
    new_console_line();
  }
  put_cell(console_row_, console_column_, byte, light_grey_on_black);
  ++console_column_;
}

}  // namespace brelvank::platform
