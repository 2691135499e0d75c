// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// From the display's log to the pictures the window showed and how long each
// stayed: changes that nobody could see (an entry no pixel holds, states that
// last less than two hundredths of a second) fall away, and the durations are
// whole hundredths of a second whose running total follows the ticks exactly.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/record/record_surface.h"

namespace brelvank::record {

struct ShownFrame {
  std::array<platform::PaletteRegister, platform::palette_entries> palette{};
  std::uint32_t memory_index = 0;  // into the surface's memories()
  std::uint64_t start_tick = 0;    // when it first showed
  std::uint32_t delay = 0;         // hundredths of a second, at least shortest_delay
};

inline constexpr std::uint64_t ticks_per_hundredth = 100;
// Viewers show a frame of one hundredth or none for a tenth of a second, so
// no frame is shorter than this (but for a recording that is shorter itself).
inline constexpr std::uint32_t shortest_delay = 2;

// The frames from from_ticks after the surface's opening to its closing, or
// to end_tick when it was still open then. After a closing, the last picture
// stays for final_hold_ticks more, so that the end is seen before the
// picture loops. None when the recording ends before it starts.
std::vector<ShownFrame> shown_frames(const std::vector<platform::SurfaceEvent>& events,
                                     const std::vector<platform::PictureMemory>& memories,
                                     std::uint64_t end_tick, std::uint64_t final_hold_ticks,
                                     std::uint64_t from_ticks = 0);

}  // namespace brelvank::record
