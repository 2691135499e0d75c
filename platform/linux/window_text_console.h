// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The text screen in the window, where the window is the console: the grid
// drawn in the window in a code page 437 font, as a PC's monitor showed the
// text mode. Printed bytes may also go to standard output (a session's log),
// never holding the program back. Without a display there is no screen at
// all, and printing goes only there. The window is the show's own or the
// screen saver's: whichever draws the grid.

#include <cstdint>
#include <functional>

#include "platform/console_text.h"
#include "platform/linux/text_screen_window.h"
#include "platform/text_console.h"
#include "platform/text_grid.h"

namespace brelvank::platform {

class WindowTextConsole final : public TextConsole {
 public:
  // window_reachable: whether a display can be reached (the window's
  // capability test), known before the program starts. copy_fd: where the
  // printed bytes go as well, -1 for nowhere; printer_fd as the terminal's
  // console has it.
  WindowTextConsole(TextScreenWindow& window, bool window_reachable, int copy_fd, int printer_fd = 4);

  bool output_is_screen() const override { return window_reachable_; }
  void set_mode(int columns, int rows) override;
  void put_cell(int row, int column, std::uint8_t character, std::uint8_t attribute) override;
  void scroll_up(int top, int bottom, std::uint8_t attribute) override;
  void copy_output(std::uint8_t byte) override { copy(byte); }
  // Only without a display, where printing is not on a screen.
  void write_output(std::uint8_t byte) override { copy(byte); }
  void write_printer(std::uint8_t byte) override;
  void write_console(std::uint8_t byte) override;
  // A grid with text on it is kept in the window for hold_report(); any
  // other leaves the window to go.
  void give_back() override;

  // Run once when the window cannot be made for the text screen: from then
  // on there is no console.
  void set_window_lost(std::function<void()> lost) { window_lost_ = std::move(lost); }
  // Whether the window shows the grid now.
  bool shown() const { return shown_; }
  // After the program's end: a report kept by give_back() stays in the
  // window until a key or the close button.
  void hold_report();

  const TextGrid& grid() const { return grid_; }

 private:
  void copy(std::uint8_t byte);

  TextScreenWindow& window_;
  bool window_reachable_;
  int copy_fd_;
  int printer_fd_;
  TextGrid grid_;
  bool shown_ = false;
  bool held_ = false;
  std::function<void()> window_lost_;
  ConsoleText console_text_{*this, grid_};
};

}  // namespace brelvank::platform
