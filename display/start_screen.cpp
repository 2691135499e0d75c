// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/display.h"

namespace brelvank {

void Display::take_over_start_screen() {
  // The terminal counts as the colour 80x25 text screen, cursor shown.
  StartScreen& start = state_.start_screen;
  start = StartScreen{};
  state_.screen_mode = start.screen_mode;
  state_.colour_switch = start.colour_switch;
  take_text_mode_parameters(state_, start.bios_video_mode);
  state_.active_page = start.active_page;
  state_.visual_page = start.visual_page;
  state_.cursor_row = 1;
  state_.cursor_column = 1;
  state_.cursor_visible = true;
  output_redirected_ = !console_.output_is_screen();
  output_column_ = 1;
  run_capability_test();
  start.equipment_byte = state_.saved_equipment_byte;
}

void Display::restore_start_screen() {
  leave_graphics_surface();
  // Unlike the PC's mode set, going back never clears the terminal: whatever
  // was printed last stays readable after the program has ended, and the
  // console puts the cursor on the line after it. A run that set no text mode
  // leaves the terminal untouched.
  const StartScreen& start = state_.start_screen;
  state_.screen_mode = start.screen_mode;
  state_.colour_switch = start.colour_switch;
  take_text_mode_parameters(state_, start.bios_video_mode);
  state_.active_page = start.active_page;
  state_.visual_page = start.visual_page;
  state_.cursor_visible = true;
  console_.give_back();
  console_has_grid_ = false;
}

}  // namespace brelvank
