// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The nine palette entries the show lights, in lighting order, and the
// brightest colour each shows: the yellow of its brightness, which rises by 8
// from 10 at the ends to 42 in the middle.

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/graphics_surface.h"

namespace brelvank::tools {

inline constexpr std::array<std::uint8_t, 9> light_entries{2, 3, 4, 5, 6, 7, 8, 255, 254};

constexpr bool is_light_entry(std::uint8_t entry) {
  return std::find(light_entries.begin(), light_entries.end(), entry) != light_entries.end();
}

// Position 0..8 in lighting order: (4 - |p - 4|) x 8 + 10.
constexpr std::uint8_t light_brightness(int position) {
  const int from_middle = position > 4 ? position - 4 : 4 - position;
  return static_cast<std::uint8_t>((4 - from_middle) * 8 + 10);
}

constexpr platform::PaletteRegister brightest_yellow(int position) {
  return {light_brightness(position), light_brightness(position), 0};
}

}  // namespace brelvank::tools
