// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The display: the 320x200x256 graphics screen with its palette, the text
// screen with printing, and the return to the screen found at start.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "display/display_state.h"
#include "platform/graphics_surface.h"
#include "platform/text_console.h"
#include "services/printer_echo.h"

namespace brelvank {

class Display {
 public:
  Display(platform::GraphicsSurface& graphics, platform::TextConsole& console, PrinterEcho& printer_echo);

  // Start sequence: records the start-up screen and runs the capability test.
  void take_over_start_screen();

  // Raises 5 when the graphics screen cannot be had; the display is then
  // left exactly as it was.
  void set_graphics_screen();
  // The graphics screen to colour 0 (the text screen to blank cells), cursor
  // at row 1, column 1.
  void clear_screen();
  // colour is a PaletteColour; raises 5 for an invalid one.
  void set_palette_entry(std::int16_t entry, std::int32_t colour);

  void set_text_screen();
  // -1 keeps the present value; raises 5 for any width but 40 or 80, any row
  // count but 25, with the screen unchanged.
  void set_text_width(std::int16_t columns, std::int16_t rows);

  void print_line(std::string_view text);
  void print_text(std::string_view text);
  void print_number_line(std::int16_t value);

  // End sequence, only when used(): closes the graphics screen and gives the
  // terminal back without clearing what was printed.
  void restore_start_screen();
  // Whether a display operation was used during the run.
  bool used() const { return used_; }

  const DisplayState& state() const { return state_; }

 private:
  // The arguments of a screen change; what is not given is worked out.
  struct ScreenRequest {
    std::optional<ScreenMode> mode{};
    std::optional<std::uint8_t> colour_switch{};
    std::optional<std::uint8_t> active_page{};
    std::optional<std::uint8_t> visual_page{};
  };

  void run_capability_test();
  void retest_if_equipment_changed();
  void change_screen(const ScreenRequest& request);
  void enter_graphics_mode(DisplayState wanted);
  void enter_text_mode(DisplayState wanted);
  bool monochrome_text() const;
  std::uint8_t text_bios_mode(int columns, std::uint8_t colour_switch) const;
  void take_text_mode_parameters(DisplayState& wanted, std::uint8_t bios_video_mode) const;
  void set_text_bios_mode(DisplayState& wanted);
  void leave_graphics_surface();

  void clear_text_rows(int first, int last);
  bool text_shown() const;
  void make_sure_text_shown();

  void print_item(std::string_view item, bool end_line_after);
  void put_character(std::uint8_t character);
  void end_line();
  void advance_line();
  void echo_to_printer(std::uint8_t byte);

  platform::GraphicsSurface& graphics_;
  platform::TextConsole& console_;
  PrinterEcho& printer_echo_;
  DisplayState state_;
  bool output_redirected_ = false;
  // Column of the redirected output, from 1, for the fit rule.
  int output_column_ = 1;
  // Whether the console shows the text memory: a text mode was set on it.
  bool console_has_grid_ = false;
  bool used_ = false;
};

// The printed form of a number: a sign (a space for n >= 0), the digits, a space.
std::string number_form(std::int16_t value);

}  // namespace brelvank
