// SPDX-License-Identifier: GPL-2.0-or-later
#include <algorithm>

#include "display/default_palette.h"
#include "display/display.h"
#include "display/palette_rule.h"
#include "services/error_code.h"

namespace brelvank {

namespace {

constexpr int character_height = 8;

void load_palette(platform::GraphicsSurface& graphics, const Palette& palette) {
  for (std::size_t entry = 0; entry < palette.size(); ++entry) {
    graphics.set_palette_register(static_cast<std::uint8_t>(entry), palette[entry]);
  }
}

}  // namespace

void Display::set_graphics_screen() {
  used_ = true;
  change_screen({.mode = ScreenMode::graphics});
}

void Display::enter_graphics_mode(DisplayState wanted) {
  if (!state_.graphics_available) raise_error(error::illegal_function_call);

  wanted.bios_video_mode = bios_mode::graphics_256;
  wanted.text_columns = 40;
  wanted.text_rows = 25;
  wanted.print_area_top = 1;
  wanted.print_area_bottom = 24;
  wanted.highest_page = 0;
  wanted.highest_attribute = 255;
  wanted.pixel_width = platform::surface_width;
  wanted.pixel_height = platform::surface_height;
  wanted.bytes_per_row = platform::surface_width;
  wanted.display_segment = graphics_segment;
  wanted.fill_colour = 0;
  wanted.foreground_colour = 15;
  wanted.text_attribute = 15;
  if (wanted.active_page > wanted.highest_page || wanted.visual_page > wanted.highest_page) {
    raise_error(error::illegal_function_call);
  }

  if (wanted.bios_video_mode != state_.bios_video_mode) {
    try {
      graphics_.open();
    } catch (const platform::SurfaceUnavailable&) {
      raise_error(error::illegal_function_call);
    }
    // The mode set clears all 64 KB, the hidden bytes above the picture too;
    // the function-key line is then blank in colour 0 as well.
    std::fill(graphics_.memory().begin(), graphics_.memory().end(), std::uint8_t{0});
    graphics_.memory_changed();
    load_palette(graphics_, default_palette());
    wanted.cursor_row = 1;
    wanted.cursor_column = 1;
  }
  wanted.active_page = 0;
  wanted.visual_page = 0;
  wanted.cursor_visible = false;
  state_ = wanted;
}

void Display::clear_screen() {
  used_ = true;
  if (state_.screen_mode == ScreenMode::graphics) {
    // The print area (pixel rows 0-191) and the function-key line (192-199)
    // together are the whole visible picture; the hidden bytes stay.
    const auto visible = graphics_.memory().first(platform::visible_bytes);
    static_assert(platform::visible_bytes ==
                  std::size_t{platform::surface_width} * character_height * text_memory_rows);
    std::fill(visible.begin(), visible.end(), state_.fill_colour);
    graphics_.memory_changed();
  } else {
    make_sure_text_shown();
    clear_text_rows(1, state_.text_rows);
  }
  state_.cursor_row = state_.print_area_top;
  state_.cursor_column = 1;
}

void Display::set_palette_entry(std::int16_t entry, std::int32_t colour) {
  used_ = true;
  const auto colour_register = palette_register_for(colour);
  if (!colour_register) return;
  // One register write, no wait for the retrace: the surface shows it at its
  // next presentation.
  graphics_.set_palette_register(palette_register_number(entry), *colour_register);
}

void Display::leave_graphics_surface() {
  if (graphics_.is_open()) graphics_.close();
}

}  // namespace brelvank
