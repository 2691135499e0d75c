// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The text screen of a recording is not a screen: like a redirected standard
// output it takes the printed text as bytes, which the recorder hands on to
// its own standard error. The show prints only when it reports an error.

#include <string>

#include "platform/text_console.h"

namespace brelvank::platform {

class RecordConsole final : public TextConsole {
 public:
  bool output_is_screen() const override { return false; }
  void set_mode(int, int) override {}
  void put_cell(int, int, std::uint8_t, std::uint8_t) override {}
  void scroll_up(int, int, std::uint8_t) override {}
  void write_output(std::uint8_t byte) override { text_.push_back(static_cast<char>(byte)); }
  void write_printer(std::uint8_t) override {}
  void write_console(std::uint8_t byte) override { text_.push_back(static_cast<char>(byte)); }
  void give_back() override {}

  // Everything printed, line ends as the program wrote them (CR LF).
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace brelvank::platform
