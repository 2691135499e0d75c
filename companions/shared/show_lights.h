// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the companions and the icon maker know of the show's lights: the nine
// palette entries it lights, in lighting order, their brightness, which rises
// by 8 from 10 at the ends to 42 in the middle, and the rows of colours they
// show at it. The show builds the same from its built-in list at start-up; a
// test holds the two together.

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

// The flash show's three rows of colours, in the order it shows them; each
// light shows a row at its own brightness.
enum class LightRow { yellow, red, green };
inline constexpr std::array<LightRow, 3> light_rows{LightRow::yellow, LightRow::red, LightRow::green};

constexpr platform::PaletteRegister light_colour(LightRow row, int position) {
  const std::uint8_t level = light_brightness(position);
  switch (row) {
    case LightRow::yellow:
      return {level, level, 0};
    case LightRow::red:
      return {level, 0, 0};
    case LightRow::green:
      return {0, level, 0};
  }
  return {};
}

constexpr platform::PaletteRegister brightest_yellow(int position) {
  return light_colour(LightRow::yellow, position);
}

// The position in lighting order of the middle light, the brightest.
inline constexpr int middle_light = 4;

}  // namespace brelvank::tools
