// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/display.h"
#include "services/error_code.h"

namespace brelvank {

namespace {

// The BIOS equipment-list byte as this platform gives it: initial video mode
// 80x25 colour. Nothing here ever changes it, so the capability test made at
// start stands for the whole run.
constexpr std::uint8_t platform_equipment_byte = 0x20;

}  // namespace

Display::Display(platform::GraphicsSurface& graphics, platform::TextConsole& console,
                 PrinterEcho& printer_echo)
    : graphics_(graphics), console_(console), printer_echo_(printer_echo) {
  output_redirected_ = !console_.output_is_screen();
}

void Display::run_capability_test() {
  state_.saved_equipment_byte = platform_equipment_byte;
  // What a VGA-class adapter meant, a 320x200 surface with a 256-entry palette
  // of 6-bit levels, is whatever the platform can open. Without it the
  // terminal is a plain colour text screen, as on a CGA.
  state_.graphics_available = graphics_.available();
  if (state_.graphics_available) {
    state_.adapter_class = AdapterClass::vga;
    state_.display_class = DisplayClass::analog;
  } else {
    state_.adapter_class = AdapterClass::cga;
    state_.display_class = DisplayClass::colour_cga;
  }
}

void Display::retest_if_equipment_changed() {
  // Also true before the first test: the saved byte is still 0.
  if (state_.saved_equipment_byte != platform_equipment_byte) run_capability_test();
}

void Display::change_screen(const ScreenRequest& request) {
  retest_if_equipment_changed();

  DisplayState wanted = state_;
  if (request.mode) {
    wanted.screen_mode = *request.mode;
    wanted.colour_switch = *request.mode == ScreenMode::text ? 1 : 0;
  }
  if (request.colour_switch) wanted.colour_switch = *request.colour_switch != 0 ? 1 : 0;
  if (request.active_page) {
    wanted.active_page = *request.active_page;
    wanted.visual_page = request.visual_page.value_or(*request.active_page);
  } else if (request.visual_page) {
    wanted.visual_page = *request.visual_page;
  } else if (wanted.screen_mode != state_.screen_mode) {
    wanted.active_page = 0;
    wanted.visual_page = 0;
  }

  if (wanted.screen_mode == state_.screen_mode && wanted.colour_switch == state_.colour_switch &&
      wanted.active_page == state_.active_page && wanted.visual_page == state_.visual_page) {
    return;
  }

  // Every check is made on the wanted copy, so a refused change leaves the
  // display as it was.
  if (wanted.screen_mode == ScreenMode::graphics) {
    enter_graphics_mode(wanted);
  } else {
    enter_text_mode(wanted);
  }
}

}  // namespace brelvank
