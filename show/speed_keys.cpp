// SPDX-License-Identifier: GPL-2.0-or-later
// Speed calibration and the three speed keys.
#include "services/clock.h"
#include "show/show_control.h"

namespace brelvank {

namespace {
constexpr Single thousand = 1000;
// The loop time that gives a speed factor of 1.
constexpr Single calibration_seconds = 0.33f;
constexpr Single speed_step = 1.5f;
}  // namespace

void ShowControl::calibrate_speed() {
  platform::TimeOfDay& time_of_day = services_.platform.time_of_day;
  poll();
  state_.start_time = clock_seconds(time_of_day);
  poll();
  counted_loop(state_.loop_counter, loop_start, thousand, [this] { poll(); });
  poll();
  state_.elapsed_time = store_single(subtract(clock_seconds(time_of_day), state_.start_time));
  poll();
  // A loop that took no measurable time raises 11 here.
  state_.speed_factor = store_single(divide(calibration_seconds, state_.elapsed_time));
  poll();
  // Kept apart because the slower and faster handlers overwrite the working factor.
  state_.calibrated_speed = state_.speed_factor;
}

// Each trap gets its handler before it is enabled. Calibration must come first, or the reset
// handler would restore 0.
void ShowControl::arm_speed_keys() {
  poll();
  services_.traps.set_key_trap(1, [this] { slower_key_handler(); });
  poll();
  services_.traps.enable_key_trap(1);
  poll();
  services_.traps.set_key_trap(2, [this] { faster_key_handler(); });
  poll();
  services_.traps.enable_key_trap(2);
  poll();
  services_.traps.set_key_trap(3, [this] { reset_speed_handler(); });
  poll();
  services_.traps.enable_key_trap(3);
  poll();
  poll();
}

// From factor 1, the next hold's bound grows from 100 to 150; a wait already running keeps its
// bound.
void ShowControl::slower_key_handler() {
  poll();
  poll();
  state_.speed_factor = store_single(multiply(state_.speed_factor, speed_step));
  poll();
  services_.traps.return_from_trap();
}

void ShowControl::faster_key_handler() {
  poll();
  poll();
  state_.speed_factor = store_single(divide(state_.speed_factor, speed_step));
  poll();
  services_.traps.return_from_trap();
}

void ShowControl::reset_speed_handler() {
  poll();
  poll();
  state_.speed_factor = state_.calibrated_speed;
  poll();
  services_.traps.return_from_trap();
}

}  // namespace brelvank
