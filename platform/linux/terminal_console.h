// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The text screen on the terminal of standard output, or the bytes of a
// redirected standard output.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/text_console.h"
#include "platform/text_grid.h"

namespace brelvank::platform {

class TerminalConsole final : public TextConsole {
 public:
  // Standard output, and descriptor 4 as the printer when it is open now.
  TerminalConsole();
  // The same on other descriptors, which stay the caller's; a printer
  // descriptor that is not open means no printer.
  TerminalConsole(int output_fd, int printer_fd);

  bool output_is_screen() const override { return output_is_screen_; }
  void set_mode(int columns, int rows) override;
  void put_cell(int row, int column, std::uint8_t character, std::uint8_t attribute) override;
  void scroll_up(int top, int bottom, std::uint8_t attribute) override;
  void write_output(std::uint8_t byte) override;
  void write_printer(std::uint8_t byte) override;
  void write_console(std::uint8_t byte) override;
  void give_back() override;

  // Run every few milliseconds while a write waits for its descriptor (a
  // pipe or a terminal nobody reads), so that window events and termination
  // signals are still seen; it may end the program and not return. It
  // returns whether the write is to go on waiting: false once the program is
  // ending on a signal, when bytes that still cannot go out after a short
  // while are dropped. Without it a write waits as long as it takes.
  void set_stall_work(std::function<bool()> work) { stall_work_ = std::move(work); }

 private:
  void read_terminal_size();
  bool visible(int row, int column) const;
  void move_to(std::string& out, int row, int column);
  void use_attribute(std::string& out, std::uint8_t attribute);
  void draw_cell(std::string& out, int row, int column);
  void draw_row(std::string& out, int row);
  void send(int fd, std::string_view bytes);
  bool wait_writable(int fd);

  int output_fd_;
  int printer_fd_;
  bool output_is_screen_;

  // The grid as the program wrote it: cells beyond the terminal's own size
  // are kept here but not drawn.
  bool grid_shown_ = false;
  TextGrid grid_;
  int terminal_columns_ = 80;
  int terminal_rows_ = 24;

  // What the terminal is known to hold now; 0 and -1 for not known.
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  int attribute_ = -1;
  // The fatal report writes through the console after the grid, at the
  // terminal's own cursor.
  bool console_text_last_ = false;
  std::uint8_t last_console_byte_ = '\n';

  std::function<bool()> stall_work_;
  // What is left of the wait the output gets once the program is ending on
  // a signal; shared by every write from then on.
  int ending_wait_left_ms_;
};

}  // namespace brelvank::platform
