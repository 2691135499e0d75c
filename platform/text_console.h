// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The text screen: on Linux the terminal on standard output, or the bytes of a
// redirected standard output.

#include <cstdint>

namespace brelvank::platform {

class TextConsole {
 public:
  virtual ~TextConsole() = default;

  // True when standard output is a screen (a terminal) rather than a file or pipe.
  virtual bool output_is_screen() const = 0;

  // A BIOS text mode set: clears the visible screen, draws a blank grid of
  // columns x rows in light grey on black at the top left, cursor hidden at 1,1.
  virtual void set_mode(int columns, int rows) = 0;
  // Shows one cell of text memory (row, column from 1).
  virtual void put_cell(int row, int column, std::uint8_t character, std::uint8_t attribute) = 0;
  // Scrolls rows top..bottom up by one; the bottom row becomes blank in attribute.
  virtual void scroll_up(int top, int bottom, std::uint8_t attribute) = 0;

  // One byte to a redirected standard output; write errors are ignored.
  virtual void write_output(std::uint8_t byte) = 0;
  // One byte printed on the screen, for a screen that hands its printed
  // bytes on as well (the window, whose log is standard output): what the
  // printer echo would get, each line end 0Dh 0Ah. Most screens do not.
  virtual void copy_output(std::uint8_t byte) { static_cast<void>(byte); }
  // One byte to the standard printer device (descriptor 4 if it was open at start).
  virtual void write_printer(std::uint8_t byte) = 0;

  // Direct console output of the fatal report and its prompt (DOS function 06h).
  virtual void write_console(std::uint8_t byte) = 0;

  // Gives the terminal back as found, never clearing it: cursor shown, on the
  // line after the last text printed. A run that printed nothing changes nothing.
  virtual void give_back() = 0;
};

}  // namespace brelvank::platform
