// The flash show and the exit fade.
#include "show/show_control.h"

namespace brelvank {

namespace {
constexpr Single top_level = 63;
}  // namespace

bool ShowControl::wait_pass() {
  poll();
  const bool key_read = !s_.reads.read_key_nowait().empty();
  if (key_read) poll();
  return key_read;
}

void ShowControl::flash_show() {
  for (;;) {
    poll();
    poll();
    v_.pause_length = store_single(multiply(multiply(s_.random.random_unit(), v_.speed_factor), 5000.0f));
    counted_loop(v_.loop_counter, loop_start, v_.pause_length, [this] {
      if (wait_pass()) exit_fade();
      poll();
    });
    // A negative speed factor leaves the pause without a pass; the keyboard
    // is still read once, so that a key can end the show.
    if (!loop_continues(loop_start, v_.pause_length) && wait_pass()) exit_fade();

    poll();
    v_.colour_row = store_single(add(floor_value(multiply(s_.random.random_unit(), 3.0f)), 1.0f));
    poll();
    counted_loop(v_.loop_counter, loop_start, last_position, [this] {
      const auto position = static_cast<std::size_t>(round_to_int16(v_.loop_counter));
      poll();
      const std::int16_t entry = round_to_int16(v_.flash_entries.at(position));
      const auto row = static_cast<std::size_t>(round_to_int16(v_.colour_row));
      s_.display.set_palette_entry(entry, round_to_int32(v_.flash_colours.at(position).at(row - 1)));
      poll();
      v_.hold_length = store_single(multiply(100.0f, v_.speed_factor));
      counted_loop(v_.hold_counter, loop_start, v_.hold_length, [this] {
        if (wait_pass()) exit_fade();
        poll();
      });
      poll();
      s_.display.set_palette_entry(round_to_int16(v_.flash_entries.at(position)), 0);
      poll();
    });
    poll();
  }
}

void ShowControl::exit_fade() {
  poll();
  poll();
  v_.fade_step = store_single(int16_to_number(round_to_int16(multiply(v_.speed_factor, 2.0f))));
  // A step of 0 would never reach the top: the fade then goes up in steps of 1.
  const Single step = v_.fade_step == 0 ? Single{1} : v_.fade_step;
  v_.level = 0;
  for (;;) {
    const bool runs = step < 0 ? compare_numbers(v_.level, top_level) != Comparison::below
                               : compare_numbers(v_.level, top_level) != Comparison::above;
    if (!runs) break;
    poll();
    s_.display.set_palette_entry(
        0, round_to_int32(add(add(multiply(v_.level, 256.0f), v_.level), multiply(power(256, 2), v_.level))));
    poll();
    v_.level = store_single(add(v_.level, step));
  }
  poll();
  s_.end.end_program();
}

}  // namespace brelvank
