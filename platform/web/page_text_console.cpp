// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/page_text_console.h"

#include "platform/web/page_bridge.h"

namespace brelvank::platform {

namespace {
constexpr std::uint8_t light_grey_on_black = 0x07;
constexpr std::uint8_t carriage_return = 0x0D;
constexpr std::uint8_t line_feed = 0x0A;
}  // namespace

void PageTextConsole::set_mode(int columns, int rows) {
  grid_.set_mode(columns, rows);
  console_row_ = 0;
  console_column_ = 1;
  page::show_text(grid_, true);
}

void PageTextConsole::put_cell(int row, int column, std::uint8_t character, std::uint8_t attribute) {
  if (grid_.put(row, column, {character, attribute})) page::show_text(grid_, false);
}

void PageTextConsole::scroll_up(int top, int bottom, std::uint8_t attribute) {
  if (!grid_.scroll_up(top, bottom, attribute).empty()) page::show_text(grid_, false);
}

void PageTextConsole::start_console_text() {
  // The console text of a run that never set a text mode gets the start-up grid.
  if (grid_.rows() == 0) set_mode(80, 25);
  console_row_ = grid_.lowest_text_row(grid_.rows());
  console_column_ = 1;
  new_console_line();
}

void PageTextConsole::new_console_line() {
  ++console_row_;
  if (console_row_ > grid_.rows()) {
    scroll_up(1, grid_.rows(), light_grey_on_black);
    console_row_ = grid_.rows();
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
  if (console_column_ > grid_.columns()) {
    console_column_ = 1;
    new_console_line();
  }
  put_cell(console_row_, console_column_, byte, light_grey_on_black);
  ++console_column_;
}

}  // namespace brelvank::platform
