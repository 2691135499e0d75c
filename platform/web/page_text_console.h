// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The text screen as a grid of character cells drawn in the page with a code
// page 437 font. Nothing is redirected in a page: the grid is the screen, and
// the fatal report's console output is typed onto it below the last text.

#include <cstdint>

#include "platform/console_text.h"
#include "platform/text_console.h"
#include "platform/text_grid.h"

namespace brelvank::platform {

class PageTextConsole final : public TextConsole {
 public:
  bool output_is_screen() const override { return true; }
  void set_mode(int columns, int rows) override;
  void put_cell(int row, int column, std::uint8_t character, std::uint8_t attribute) override;
  void scroll_up(int top, int bottom, std::uint8_t attribute) override;
  // Never called while the output is the screen.
  void write_output(std::uint8_t) override {}
  // A page has no printer.
  void write_printer(std::uint8_t) override {}
  void write_console(std::uint8_t byte) override;
  // The grid stays on the page as the last thing the program showed.
  void give_back() override {}

 private:
  TextGrid grid_;
  ConsoleText console_text_{*this, grid_};
};

}  // namespace brelvank::platform
