// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// How many ticks of the pace the flash show's statements spend around its
// waits, counted from the show control's poll points. The show itself never
// reads these: they are its timing written out once, for the trace test that
// checks it tick by tick and the pace tool that measures it in real time.

#include <cstdint>

namespace brelvank::show_ticks {

// Each pass of a pause or hold: two poll points and one keyboard status request.
inline constexpr std::uint64_t per_wait_pass = 3;
// Before the hold length, before the black.
inline constexpr std::uint64_t around_hold = 2;
// Before the next entry, before the lit.
inline constexpr std::uint64_t between_entries = 2;
// The poll points from a cycle's last black to the next cycle's first lit.
inline constexpr std::uint64_t between_cycles = 7;

// The entries the flash show lights, in their order.
inline constexpr std::uint8_t flash_order[] = {2, 3, 4, 5, 6, 7, 8, 255, 254};

}  // namespace brelvank::show_ticks
