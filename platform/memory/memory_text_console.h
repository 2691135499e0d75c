// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A terminal a test can read: the grid it shows, and the bytes of a
// redirected standard output, the printer and the console. A cell or a row
// outside the grid is the caller's fault, and throws.

#include <stdexcept>
#include <string>

#include "platform/text_console.h"
#include "platform/text_grid.h"

namespace brelvank::platform {

class MemoryTextConsole final : public TextConsole {
 public:
  bool output_is_screen() const override { return output_is_screen_; }
  void set_mode(int columns, int rows) override {
    grid_.set_mode(columns, rows);
    ++mode_sets_;
  }
  void put_cell(int row, int column, std::uint8_t character, std::uint8_t attribute) override {
    if (!grid_.put(row, column, {character, attribute})) throw std::out_of_range("a cell outside the grid");
  }
  void scroll_up(int top, int bottom, std::uint8_t attribute) override {
    if (top < 1 || bottom > grid_.rows()) throw std::out_of_range("rows outside the grid");
    grid_.scroll_up(top, bottom, attribute);
  }
  void write_output(std::uint8_t byte) override { output_.push_back(static_cast<char>(byte)); }
  void write_printer(std::uint8_t byte) override { printer_.push_back(static_cast<char>(byte)); }
  void write_console(std::uint8_t byte) override { console_.push_back(static_cast<char>(byte)); }
  void give_back() override { ++give_backs_; }

  void set_output_is_screen(bool is_screen) { output_is_screen_ = is_screen; }
  // The characters of row r of the grid (from 1), as shown.
  std::string row(int r) const {
    if (!grid_.contains(r, 1)) throw std::out_of_range("a row outside the grid");
    std::string shown;
    for (int column = 1; column <= grid_.columns(); ++column) {
      shown.push_back(static_cast<char>(grid_.cell(r, column).character));
    }
    return shown;
  }
  int columns() const { return grid_.columns(); }
  int rows() const { return grid_.rows(); }
  int mode_sets() const { return mode_sets_; }
  int give_backs() const { return give_backs_; }
  const std::string& output() const { return output_; }
  const std::string& printer() const { return printer_; }
  const std::string& console() const { return console_; }

 private:
  bool output_is_screen_ = true;
  TextGrid grid_;
  std::string output_;
  std::string printer_;
  std::string console_;
  int mode_sets_ = 0;
  int give_backs_ = 0;
};

}  // namespace brelvank::platform
