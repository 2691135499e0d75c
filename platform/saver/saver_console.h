// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The saver's text screen. A screen saver has no terminal: whatever its
// descriptors are, nothing is written to them. The grid is kept as the
// program writes it.

#include "platform/text_console.h"
#include "platform/text_grid.h"

namespace brelvank::platform {

class SaverConsole final : public TextConsole {
 public:
  // Printed text goes to the grid, never to standard output.
  bool output_is_screen() const override { return true; }
  void set_mode(int columns, int rows) override { grid_.set_mode(columns, rows); }
  void put_cell(int row, int column, std::uint8_t character, std::uint8_t attribute) override {
    grid_.put(row, column, {character, attribute});
  }
  void scroll_up(int top, int bottom, std::uint8_t attribute) override {
    grid_.scroll_up(top, bottom, attribute);
  }
  void write_output(std::uint8_t) override {}
  void write_printer(std::uint8_t) override {}
  void write_console(std::uint8_t) override {}
  void give_back() override {}

  const TextGrid& grid() const { return grid_; }

 private:
  TextGrid grid_;
};

}  // namespace brelvank::platform
