#pragma once
// The text screen on the terminal of standard output, or the bytes of a
// redirected standard output.

#include "platform/text_console.h"

namespace brelvank::platform {

class TerminalConsole final : public TextConsole {
 public:
  TerminalConsole();
  bool output_is_screen() const override { return output_is_screen_; }
  void set_mode(int columns, int rows) override;
  void put_cell(int row, int column, std::uint8_t character, std::uint8_t attribute) override;
  void scroll_up(int top, int bottom, std::uint8_t attribute) override;
  void write_output(std::uint8_t byte) override;
  void write_printer(std::uint8_t byte) override;
  void write_console(std::uint8_t byte) override;
  void give_back() override;

 private:
  bool output_is_screen_ = false;
};

}  // namespace brelvank::platform
