// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Console output (the fatal report and its prompt) typed onto the text grid
// as a PC's screen shows it, once for every console that shows a grid: from
// the line after the last text on the grid, light grey on black; a carriage
// return goes back to the line's start, a line feed down a line, a byte past
// the last column onto a new line, and a new line past the bottom scrolls the
// grid up. The console makes every change through its own set_mode, put_cell
// and scroll_up, so that it shows each as it shows the program's own.

#include <cstdint>

#include "platform/text_console.h"
#include "platform/text_grid.h"

namespace brelvank::platform {

class ConsoleText {
 public:
  // grid: the one console's own, as its set_mode, put_cell and scroll_up
  // leave it.
  ConsoleText(TextConsole& console, const TextGrid& grid) : console_(console), grid_(grid) {}
  // Bound to one console: a copy would write onto the other's grid.
  ConsoleText(const ConsoleText&) = delete;
  ConsoleText& operator=(const ConsoleText&) = delete;

  // For every mode set: the next byte starts the text again below the last
  // text of the new grid.
  void reset() {
    row_ = 0;
    column_ = 1;
  }
  // grid_shown: whether the console shows its grid now; one that does not
  // (a run that never set a text mode) gets the start-up grid first.
  void write(std::uint8_t byte, bool grid_shown);

  // Where the next byte goes; row 0 until the text starts.
  int row() const { return row_; }
  int column() const { return column_; }

 private:
  void start(bool grid_shown);
  void new_line();

  TextConsole& console_;
  const TextGrid& grid_;
  int row_ = 0;
  int column_ = 1;
};

}  // namespace brelvank::platform
