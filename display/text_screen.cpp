// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/display.h"
#include "services/error_code.h"

namespace brelvank {

void Display::set_text_screen() {
  used_ = true;
  change_screen({.mode = ScreenMode::text, .colour_switch = 0, .active_page = 0, .visual_page = 0});
}

bool Display::monochrome_text() const {
  return state_.display_class == DisplayClass::monochrome ||
         state_.start_screen.bios_video_mode == bios_mode::text_monochrome;
}

std::uint8_t Display::text_bios_mode(int columns, std::uint8_t colour_switch) const {
  if (monochrome_text()) return bios_mode::text_monochrome;
  const std::uint8_t mode = columns == 40 ? bios_mode::text_40 : bios_mode::text_80;
  return static_cast<std::uint8_t>(mode + (colour_switch != 0 ? 1 : 0));
}

void Display::take_text_mode_parameters(DisplayState& wanted, std::uint8_t bios_video_mode) const {
  const bool forty = bios_video_mode == bios_mode::text_40 || bios_video_mode == bios_mode::text_40_colour;
  wanted.bios_video_mode = bios_video_mode;
  wanted.text_columns = forty ? 40 : 80;
  wanted.text_rows = 25;
  wanted.print_area_top = 1;
  wanted.print_area_bottom = 24;
  // The terminal has one page of text.
  wanted.highest_page = 0;
  wanted.highest_attribute = 15;
  wanted.pixel_width = static_cast<std::uint16_t>(wanted.text_columns * 8);
  wanted.pixel_height = 200;
  wanted.bytes_per_row = static_cast<std::uint16_t>(wanted.text_columns * 2);
  wanted.display_segment =
      bios_video_mode == bios_mode::text_monochrome ? monochrome_text_segment : colour_text_segment;
  wanted.fill_colour = light_grey_on_black;
  wanted.foreground_colour = 7;
  wanted.text_attribute = light_grey_on_black;
}

void Display::enter_text_mode(DisplayState wanted) {
  // The width stays what it is; the graphics screen's text grid is 40 wide.
  take_text_mode_parameters(wanted, text_bios_mode(state_.text_columns, wanted.colour_switch));
  if (wanted.active_page > wanted.highest_page || wanted.visual_page > wanted.highest_page) {
    raise_error(error::illegal_function_call);
  }
  // The same BIOS mode again sets nothing: the screen keeps what it shows and
  // the cursor stays where it stood.
  if (wanted.bios_video_mode != state_.bios_video_mode) set_text_bios_mode(wanted);
  wanted.active_page = 0;
  wanted.visual_page = 0;
  wanted.cursor_visible = false;
  state_ = wanted;
}

void Display::set_text_bios_mode(DisplayState& wanted) {
  leave_graphics_surface();
  // The mode set clears the screen to blanks in 07h, the function-key line
  // included, with the cursor hidden at the top left.
  wanted.text_memory.fill(TextCell{});
  wanted.cursor_row = 1;
  wanted.cursor_column = 1;
  wanted.cursor_visible = false;
  if (!output_redirected_) {
    console_.set_mode(wanted.text_columns, wanted.text_rows);
    console_has_grid_ = true;
  }
}

void Display::set_text_width(std::int16_t columns, std::int16_t rows) {
  used_ = true;
  const auto resolve = [](std::int16_t value, int present) -> int {
    if (value == -1) return present;
    if (value < 0 || value > 255) raise_error(error::illegal_function_call);
    return value;
  };
  const int new_columns = resolve(columns, state_.text_columns);
  const int new_rows = resolve(rows, state_.text_rows);
  if (new_columns == state_.text_columns && new_rows == state_.text_rows) return;

  // The grid is 40 or 80 by 25, and only on the text screen.
  if ((new_columns != 40 && new_columns != 80) || new_rows != 25 || state_.screen_mode != ScreenMode::text) {
    raise_error(error::illegal_function_call);
  }
  DisplayState wanted = state_;
  take_text_mode_parameters(wanted, text_bios_mode(new_columns, state_.colour_switch));
  // A monochrome screen is 80 wide only.
  if (wanted.text_columns != new_columns) raise_error(error::illegal_function_call);
  set_text_bios_mode(wanted);
  wanted.active_page = 0;
  wanted.visual_page = 0;
  state_ = wanted;
}

}  // namespace brelvank
