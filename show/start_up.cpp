// The start-up sequence and the tables of the show.
#include "files/picture_file.h"
#include "show/show_control.h"

namespace brelvank {

void ShowControl::start_up() {
  s_.traps.module_start();
  poll();
  s_.errors.set_error_trap([this] { error_report(); });
  poll();
  calibrate_speed();
  poll();
  arm_speed_keys();

  poll();
  v_.screen_flag = 1;
  poll();
  s_.display.set_graphics_screen();
  poll();
  s_.display.clear_screen();
  poll();
  v_.screen_flag = 0;

  poll();
  v_.palette_flag = 1;
  poll();
  s_.files.open_for_input("brelvank.qpl", 1);
  poll();
  while (s_.files.end_of_file(1) == 0) {
    poll();
    s_.files.input_numbers(1, {&v_.loop_counter, &v_.entry_colour});
    poll();
    // The entry is converted before the colour.
    const std::int16_t entry = round_to_int16(v_.loop_counter);
    s_.display.set_palette_entry(entry, round_to_int32(v_.entry_colour));
    poll();
  }
  poll();
  s_.files.close_file(1);
  poll();
  v_.palette_flag = 0;

  poll();
  load_picture(s_.platform.files, s_.platform.graphics, "brelvank.bin", 0, false);
  poll();
  build_flash_tables();
  poll();
  flash_show();
}

void ShowControl::build_flash_tables() {
  counted_loop(v_.loop_counter, loop_start, last_position, [this] {
    poll();
    const std::int16_t position = round_to_int16(v_.loop_counter);
    v_.flash_entries.at(static_cast<std::size_t>(position)) = s_.files.read_list_number();
    poll();
  });
  counted_loop(v_.loop_counter, loop_start, last_position, [this] {
    poll();
    // (4 - |counter + (-4)|) x 8 + 10: rising by 8 to the middle entry.
    v_.level =
        store_single(add(multiply(subtract(4.0f, absolute_value(add(v_.loop_counter, -4.0f))), 8.0f), 10.0f));
    auto& colours = v_.flash_colours.at(static_cast<std::size_t>(round_to_int16(v_.loop_counter)));
    poll();
    colours[0] = store_single(add(multiply(v_.level, 256.0f), v_.level));  // yellow
    poll();
    colours[1] = v_.level;  // red
    poll();
    colours[2] = store_single(multiply(v_.level, 256.0f));  // green
    poll();
  });
  poll();
}

}  // namespace brelvank
