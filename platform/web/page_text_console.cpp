// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/page_text_console.h"

#include "platform/web/page_bridge.h"

namespace brelvank::platform {

void PageTextConsole::set_mode(int columns, int rows) {
  grid_.set_mode(columns, rows);
  console_text_.reset();
  page::show_text(grid_, true);
}

void PageTextConsole::put_cell(int row, int column, std::uint8_t character, std::uint8_t attribute) {
  if (grid_.put(row, column, {character, attribute})) page::show_text(grid_, false);
}

void PageTextConsole::scroll_up(int top, int bottom, std::uint8_t attribute) {
  if (!grid_.scroll_up(top, bottom, attribute).empty()) page::show_text(grid_, false);
}

// Once a mode is set the page shows the grid to the end.
void PageTextConsole::write_console(std::uint8_t byte) { console_text_.write(byte, grid_.rows() != 0); }

}  // namespace brelvank::platform
