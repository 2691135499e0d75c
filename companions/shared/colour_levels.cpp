// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/shared/colour_levels.h"

#include <array>

#include "platform/sharp_scaler.h"

namespace brelvank::tools {

namespace {

// For each 8-bit level, the 6-bit level the window shows nearest to it. Two
// window levels are at least 4 apart, so a level halfway between two is the
// only tie; it goes to the one nearer in the exact 63/255 scale.
constexpr std::array<std::uint8_t, 256> make_six_bit_table() {
  std::array<std::uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) {
    int best = 0;
    long best_distance = 1L << 30;
    for (int level = 0; level < 64; ++level) {
      const int shown = platform::eight_bit_level(static_cast<std::uint8_t>(level));
      // In units of 1/63 of an 8-bit step: 63 * |shown - v| first, the exact
      // distance |255 level - 63 v| second.
      const long near = 63L * (shown > v ? shown - v : v - shown);
      const long exact = 255L * level > 63L * v ? 255L * level - 63L * v : 63L * v - 255L * level;
      const long distance = near * 100000L + exact;
      if (distance < best_distance) {
        best_distance = distance;
        best = level;
      }
    }
    table[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(best);
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> six_bit_table = make_six_bit_table();

}  // namespace

std::uint8_t eight_bit_level(std::uint8_t six_bit) { return platform::eight_bit_level(six_bit); }

std::uint8_t six_bit_level(std::uint8_t eight_bit) { return six_bit_table[eight_bit]; }

Rgb eight_bit_colour(platform::PaletteRegister colour) {
  return {eight_bit_level(colour.red), eight_bit_level(colour.green), eight_bit_level(colour.blue)};
}

platform::PaletteRegister six_bit_colour(Rgb colour) {
  return {six_bit_level(colour.red), six_bit_level(colour.green), six_bit_level(colour.blue)};
}

std::int32_t palette_colour_number(platform::PaletteRegister colour) {
  return colour.red + 256 * colour.green + 65536 * colour.blue;
}

}  // namespace brelvank::tools
