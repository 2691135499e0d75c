// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A terminal a test can read: the grid it shows, and the bytes of a
// redirected standard output, the printer and the console.

#include <string>
#include <vector>

#include "platform/text_console.h"

namespace brelvank::platform {

class MemoryTextConsole final : public TextConsole {
 public:
  bool output_is_screen() const override { return output_is_screen_; }
  void set_mode(int columns, int rows) override {
    columns_ = columns;
    rows_ = rows;
    grid_.assign(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), ' '));
    ++mode_sets_;
  }
  void put_cell(int row, int column, std::uint8_t character, std::uint8_t) override {
    grid_.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1)) =
        static_cast<char>(character);
  }
  void scroll_up(int top, int bottom, std::uint8_t) override {
    const auto line = [](int row) { return static_cast<std::size_t>(row - 1); };
    for (int row = top; row < bottom; ++row) grid_.at(line(row)) = grid_.at(line(row + 1));
    grid_.at(line(bottom)).assign(static_cast<std::size_t>(columns_), ' ');
  }
  void write_output(std::uint8_t byte) override { output_.push_back(static_cast<char>(byte)); }
  void write_printer(std::uint8_t byte) override { printer_.push_back(static_cast<char>(byte)); }
  void write_console(std::uint8_t byte) override { console_.push_back(static_cast<char>(byte)); }
  void give_back() override { ++give_backs_; }

  void set_output_is_screen(bool is_screen) { output_is_screen_ = is_screen; }
  // Row r of the grid (from 1), as shown.
  const std::string& row(int r) const { return grid_.at(static_cast<std::size_t>(r - 1)); }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int mode_sets() const { return mode_sets_; }
  int give_backs() const { return give_backs_; }
  const std::string& output() const { return output_; }
  const std::string& printer() const { return printer_; }
  const std::string& console() const { return console_; }

 private:
  bool output_is_screen_ = true;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<std::string> grid_;
  std::string output_;
  std::string printer_;
  std::string console_;
  int mode_sets_ = 0;
  int give_backs_ = 0;
};

}  // namespace brelvank::platform
