// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Every variable of the show control: program-wide, single precision, 0 at start.

#include <array>

#include "services/number_model.h"

namespace brelvank {

inline constexpr int flash_positions = 9;
inline constexpr int colour_rows = 3;

// Every counted loop of the show starts at 0; those over the nine positions
// end at 8. Both held as singles, as the loops compare them.
inline constexpr Single loop_start = 0;
inline constexpr Single last_position = 8;

struct ShowState {
  Single start_time = 0;
  Single loop_counter = 0;
  Single elapsed_time = 0;
  Single speed_factor = 0;
  Single calibrated_speed = 0;
  Single screen_flag = 0;
  Single palette_flag = 0;
  Single entry_colour = 0;
  std::array<Single, flash_positions> flash_entries{};
  Single level = 0;
  // flash_colours[position][row - 1]: a PaletteColour held as a single.
  std::array<std::array<Single, colour_rows>, flash_positions> flash_colours{};
  Single pause_length = 0;
  Single colour_row = 0;
  Single hold_length = 0;
  Single hold_counter = 0;
  Single fade_step = 0;
};

}  // namespace brelvank
