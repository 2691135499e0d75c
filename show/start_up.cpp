// SPDX-License-Identifier: GPL-2.0-or-later
// The start-up sequence and the tables of the show.
#include "files/picture_file.h"
#include "show/show_control.h"

namespace brelvank {

// Never returns, as it ends in the flash show. The error trap is set before calibration because
// the division there can raise an error.
void ShowControl::start_up() {
  services_.traps.module_start();
  poll();
  services_.errors.set_error_trap([this] { error_report(); });
  poll();
  calibrate_speed();
  poll();
  arm_speed_keys();

  poll();
  // Is 1 only while the screen is set and cleared, so an error raised in between finds it at 1.
  state_.screen_flag = 1;
  poll();
  services_.display.set_graphics_screen();
  poll();
  services_.display.clear_screen();
  poll();
  state_.screen_flag = 0;

  poll();
  // Marks the palette list's reading in the same way, from opening to closing.
  state_.palette_flag = 1;
  poll();
  services_.files.open_for_input("brelvank.qpl", 1);
  poll();
  while (services_.files.end_of_file(1) == 0) {
    poll();
    // The loop counter serves here as the entry number read from the file; no counted loop is
    // running.
    services_.files.input_numbers(1, {&state_.loop_counter, &state_.entry_colour});
    poll();
    // The entry is converted before the colour.
    const std::int16_t entry = round_to_int16(state_.loop_counter);
    services_.display.set_palette_entry(entry, round_to_int32(state_.entry_colour));
    poll();
  }
  poll();
  services_.files.close_file(1);
  poll();
  state_.palette_flag = 0;

  poll();
  load_picture(services_.platform.files, services_.platform.graphics, "brelvank.bin");
  poll();
  build_flash_tables();
  poll();
  flash_show();
}

// Must run before the flash show, which takes its entries and colours from these tables.
void ShowControl::build_flash_tables() {
  counted_loop(state_.loop_counter, loop_start, last_position, [this] {
    poll();
    const std::int16_t position = round_to_int16(state_.loop_counter);
    state_.flash_entries.at(static_cast<std::size_t>(position)) = services_.files.read_list_number();
    poll();
  });
  // Levels run 10, 18, 26, 34, 42, 34, 26, 18, 10.
  counted_loop(state_.loop_counter, loop_start, last_position, [this] {
    poll();
    // (4 - |counter + (-4)|) x 8 + 10: rising by 8 to the middle entry.
    state_.level = store_single(
        add(multiply(subtract(4.0f, absolute_value(add(state_.loop_counter, -4.0f))), 8.0f), 10.0f));
    auto& colours = state_.flash_colours.at(static_cast<std::size_t>(round_to_int16(state_.loop_counter)));
    poll();
    // Red is the low part and green counts 256: level 42 gives 42 x 256 + 42 = 10794, and green
    // alone 10752.
    colours[0] = store_single(add(multiply(state_.level, 256.0f), state_.level));  // yellow
    poll();
    colours[1] = state_.level;  // red
    poll();
    colours[2] = store_single(multiply(state_.level, 256.0f));  // green
    poll();
  });
  poll();
}

}  // namespace brelvank
