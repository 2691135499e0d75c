// SPDX-License-Identifier: GPL-2.0-or-later
// The flash show and the exit fade.
#include "show/show_control.h"

namespace brelvank {

namespace {
constexpr Single top_level = 63;
}  // namespace

bool ShowControl::wait_pass() {
  poll();
  const bool key_read = !services_.reads.read_key_nowait().empty();
  if (key_read) poll();
  return key_read;
}

void ShowControl::flash_show() {
  for (;;) {
    poll();
    poll();
    state_.pause_length =
        store_single(multiply(multiply(services_.random.random_unit(), state_.speed_factor), 5000.0f));
    counted_loop(state_.loop_counter, loop_start, state_.pause_length, [this] {
      if (wait_pass()) exit_fade();
      poll();
    });
    // A negative speed factor leaves the pause without a pass; the keyboard
    // is still read once, so that a key can end the show.
    if (!loop_continues(loop_start, state_.pause_length) && wait_pass()) exit_fade();

    poll();
    state_.colour_row = store_single(add(floor_value(multiply(services_.random.random_unit(), 3.0f)), 1.0f));
    poll();
    counted_loop(state_.loop_counter, loop_start, last_position, [this] {
      const auto position = static_cast<std::size_t>(round_to_int16(state_.loop_counter));
      poll();
      const std::int16_t entry = round_to_int16(state_.flash_entries.at(position));
      const auto row = static_cast<std::size_t>(round_to_int16(state_.colour_row));
      services_.display.set_palette_entry(entry,
                                          round_to_int32(state_.flash_colours.at(position).at(row - 1)));
      poll();
      state_.hold_length = store_single(multiply(100.0f, state_.speed_factor));
      counted_loop(state_.hold_counter, loop_start, state_.hold_length, [this] {
        if (wait_pass()) exit_fade();
        poll();
      });
      poll();
      services_.display.set_palette_entry(round_to_int16(state_.flash_entries.at(position)), 0);
      poll();
    });
    poll();
  }
}

void ShowControl::exit_fade() {
  poll();
  poll();
  state_.fade_step = store_single(int16_to_number(round_to_int16(multiply(state_.speed_factor, 2.0f))));
  // A step of 0 would never reach the top: the fade then goes up in steps of 1.
  const Single step = state_.fade_step == 0 ? Single{1} : state_.fade_step;
  state_.level = 0;
  for (;;) {
    const bool runs = step < 0 ? compare_numbers(state_.level, top_level) != Comparison::below
                               : compare_numbers(state_.level, top_level) != Comparison::above;
    if (!runs) break;
    poll();
    services_.display.set_palette_entry(0,
                                        round_to_int32(add(add(multiply(state_.level, 256.0f), state_.level),
                                                           multiply(power(256, 2), state_.level))));
    poll();
    state_.level = store_single(add(state_.level, step));
  }
  poll();
  services_.end.end_program();
}

}  // namespace brelvank
