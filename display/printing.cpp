// SPDX-License-Identifier: GPL-2.0-or-later
#include <cstdlib>

#include "display/display.h"

namespace brelvank {

namespace {

constexpr std::uint8_t carriage_return = 0x0D;
constexpr std::uint8_t line_feed = 0x0A;

}  // namespace

std::string number_form(std::int16_t value) {
  std::string form(1, value < 0 ? '-' : ' ');
  // The magnitude of -32768 needs more than 16 bits.
  form += std::to_string(std::abs(static_cast<std::int32_t>(value)));
  form += ' ';
  return form;
}

void Display::print_line(std::string_view text) { print_item(text, true); }

void Display::print_text(std::string_view text) { print_item(text, false); }

void Display::print_number_line(std::int16_t value) { print_item(number_form(value), true); }

bool Display::text_shown() const {
  return !output_redirected_ && console_has_grid_ && state_.screen_mode == ScreenMode::text;
}

void Display::make_sure_text_shown() {
  // Text printed on the screen found at start: its contents are unknown here,
  // so the terminal is first made the blank grid the text memory describes.
  if (output_redirected_ || console_has_grid_ || state_.screen_mode != ScreenMode::text) return;
  state_.text_memory.fill(TextCell{});
  console_.set_mode(state_.text_columns, state_.text_rows);
  console_has_grid_ = true;
}

void Display::clear_text_rows(int first, int last) {
  for (int row = first; row <= last; ++row) {
    for (int column = 1; column <= state_.text_columns; ++column) {
      const TextCell blank{' ', state_.fill_colour};
      state_.cell(row, column) = blank;
      if (text_shown()) console_.put_cell(row, column, blank.character, blank.attribute);
    }
  }
}

void Display::print_item(std::string_view item, bool end_line_after) {
  used_ = true;
  make_sure_text_shown();
  const int column = output_redirected_ ? output_column_ : state_.cursor_column;
  const int columns_left = state_.text_columns - column + 1;
  if (static_cast<int>(item.size()) > columns_left && column != 1) end_line();
  for (char c : item) put_character(static_cast<std::uint8_t>(c));
  if (end_line_after) end_line();
}

void Display::put_character(std::uint8_t character) {
  if (character == carriage_return) {
    end_line();
    return;
  }
  echo_to_printer(character);
  if (output_redirected_) {
    console_.write_output(character);
    // Beyond the last column the fit rule decides the same way for every
    // column, so the count can stop there.
    if (output_column_ <= state_.text_columns) ++output_column_;
    return;
  }
  console_.copy_output(character);
  // A pending wrap: the column stood past the last one. This line end is the
  // screen's own, so the printer does not see it.
  if (state_.cursor_column > state_.text_columns) advance_line();
  if (state_.screen_mode == ScreenMode::text) {
    const TextCell cell{character, light_grey_on_black};
    state_.cell(state_.cursor_row, state_.cursor_column) = cell;
    if (text_shown())
      console_.put_cell(state_.cursor_row, state_.cursor_column, cell.character, cell.attribute);
  }
  ++state_.cursor_column;
}

void Display::end_line() {
  echo_to_printer(carriage_return);
  if (output_redirected_) {
    console_.write_output(carriage_return);
    console_.write_output(line_feed);
    output_column_ = 1;
    return;
  }
  console_.copy_output(carriage_return);
  console_.copy_output(line_feed);
  advance_line();
}

void Display::advance_line() {
  state_.cursor_column = 1;
  // Below the print area (the function-key line) counts as its bottom row.
  if (state_.cursor_row < state_.print_area_bottom) {
    ++state_.cursor_row;
    return;
  }
  state_.cursor_row = state_.print_area_bottom;
  if (state_.screen_mode != ScreenMode::text) return;
  const int top = state_.print_area_top;
  const int bottom = state_.print_area_bottom;
  for (int row = top; row < bottom; ++row) {
    for (int column = 1; column <= state_.text_columns; ++column) {
      state_.cell(row, column) = state_.cell(row + 1, column);
    }
  }
  for (int column = 1; column <= state_.text_columns; ++column) {
    state_.cell(bottom, column) = TextCell{' ', state_.fill_colour};
  }
  if (text_shown()) console_.scroll_up(top, bottom, state_.fill_colour);
}

void Display::echo_to_printer(std::uint8_t byte) {
  if (!printer_echo_.on) return;
  console_.write_printer(byte);
  if (byte == carriage_return) console_.write_printer(line_feed);
}

}  // namespace brelvank
