// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The one record of the display, shared by the graphics screen and the text
// screen, and the text memory that is the model of what the text screen shows.

#include <array>
#include <cstdint>

namespace brelvank {

// A palette colour: red + 256 x green + 65536 x blue, each 0..63; -1 leaves
// the entry as it is.
using PaletteColour = std::int32_t;

enum class ScreenMode : std::uint8_t {
  text = 0,
  graphics = 13,
};

// BIOS video modes this display sets or finds.
namespace bios_mode {
inline constexpr std::uint8_t text_40 = 0x00;
inline constexpr std::uint8_t text_40_colour = 0x01;
inline constexpr std::uint8_t text_80 = 0x02;
inline constexpr std::uint8_t text_80_colour = 0x03;
inline constexpr std::uint8_t text_monochrome = 0x07;
inline constexpr std::uint8_t graphics_256 = 0x13;
}  // namespace bios_mode

enum class AdapterClass : std::uint8_t {
  monochrome = 0,
  hercules = 1,
  cga = 2,
  ega = 3,
  mcga = 4,
  vga = 5,
};

enum class DisplayClass : std::uint8_t {
  monochrome = 0,
  colour_cga = 1,
  colour = 2,
  // Colour and monochrome both possible.
  analog = 3,
};

inline constexpr int text_memory_columns = 80;
inline constexpr int text_memory_rows = 25;
// The function-key line below the print area; it is always shown blank.
inline constexpr int function_key_row = 25;
// Light grey on black: printed characters and blank cells alike.
inline constexpr std::uint8_t light_grey_on_black = 0x07;
inline constexpr std::uint16_t graphics_segment = 0xA000;
inline constexpr std::uint16_t colour_text_segment = 0xB800;
inline constexpr std::uint16_t monochrome_text_segment = 0xB000;

struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = light_grey_on_black;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

// What the program found on the screen when it started; given back at the end.
struct StartScreen {
  ScreenMode screen_mode = ScreenMode::text;
  std::uint8_t bios_video_mode = bios_mode::text_80_colour;
  std::uint8_t colour_switch = 1;
  std::uint8_t text_columns = 80;
  std::uint8_t text_rows = 25;
  std::uint8_t active_page = 0;
  std::uint8_t visual_page = 0;
  // Start and end scan line of the hardware cursor, as the BIOS keeps them.
  std::uint16_t cursor_shape = 0x0607;
  std::uint8_t equipment_byte = 0;
};

struct DisplayState {
  ScreenMode screen_mode = ScreenMode::text;
  std::uint8_t bios_video_mode = bios_mode::text_80_colour;
  std::uint8_t colour_switch = 1;
  std::uint8_t text_columns = 80;
  std::uint8_t text_rows = 25;
  std::uint8_t print_area_top = 1;
  std::uint8_t print_area_bottom = 24;
  // From 1; the column may stand one past the last column (a pending wrap).
  std::uint8_t cursor_row = 1;
  std::uint8_t cursor_column = 1;
  bool cursor_visible = true;
  std::uint8_t active_page = 0;
  std::uint8_t visual_page = 0;
  std::uint8_t highest_page = 0;
  std::uint8_t fill_colour = light_grey_on_black;
  DisplayClass display_class = DisplayClass::colour_cga;
  bool graphics_available = false;
  std::uint8_t saved_equipment_byte = 0;
  StartScreen start_screen;

  // The mode's parameters as a screen change takes them over. Nothing in the
  // program reads them: the show draws through display memory and prints
  // through the text memory, never by these numbers.
  std::uint8_t highest_attribute = 15;
  std::uint16_t pixel_width = 640;
  std::uint16_t pixel_height = 200;
  std::uint16_t bytes_per_row = 160;
  std::uint16_t display_segment = colour_text_segment;
  std::uint8_t foreground_colour = 7;
  std::uint8_t text_attribute = light_grey_on_black;
  AdapterClass adapter_class = AdapterClass::cga;

  // Page 0 of the text screen: the cell of row r, column c (from 1) is
  // number columns x (r - 1) + (c - 1), so the layout follows the width.
  std::array<TextCell, text_memory_columns * text_memory_rows> text_memory{};

  TextCell& cell(int row, int column) { return text_memory.at(cell_index(row, column)); }
  const TextCell& cell(int row, int column) const { return text_memory.at(cell_index(row, column)); }

 private:
  std::size_t cell_index(int row, int column) const {
    return static_cast<std::size_t>(text_columns * (row - 1) + (column - 1));
  }
};

}  // namespace brelvank
