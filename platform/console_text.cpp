// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/console_text.h"

namespace brelvank::platform {

namespace {
constexpr std::uint8_t light_grey_on_black = 0x07;
constexpr std::uint8_t carriage_return = 0x0D;
constexpr std::uint8_t line_feed = 0x0A;
constexpr int start_up_columns = 80;
constexpr int start_up_rows = 25;
}  // namespace

void ConsoleText::start(bool grid_shown) {
  // Comes before the grid is asked for its rows, because setting the mode is what gives it its
  // size.
  if (!grid_shown) console_.set_mode(start_up_columns, start_up_rows);
  row_ = grid_.lowest_text_row(grid_.rows());
  column_ = 1;
  new_line();
}

void ConsoleText::new_line() {
  ++row_;
  if (row_ > grid_.rows()) {
    console_.scroll_up(1, grid_.rows(), light_grey_on_black);
    row_ = grid_.rows();
  }
}

void ConsoleText::write(std::uint8_t byte, bool grid_shown) {
  if (row_ == 0) start(grid_shown);
  if (byte == carriage_return) {
    column_ = 1;
    return;
  }
  if (byte == line_feed) {
    new_line();
    return;
  }
  // The wrap waits for the next printed byte: after column 80 of 80, column_ is 81, and a carriage
  // return and line feed then move down one line, not two.
  if (column_ > grid_.columns()) {
    column_ = 1;
    new_line();
  }
  console_.put_cell(row_, column_, byte, light_grey_on_black);
  ++column_;
}

}  // namespace brelvank::platform
