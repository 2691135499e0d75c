// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/default_palette.h"

#include <cstdint>

namespace brelvank {

namespace {

using platform::PaletteRegister;

constexpr std::array<PaletteRegister, 16> ega_colours{{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

constexpr std::array<std::uint8_t, 16> grey_levels{0,  5,  8,  11, 14, 17, 20, 24,
                                                   28, 32, 36, 40, 45, 50, 56, 63};

// Three brightnesses times three saturations: each ring walks once round the
// colour wheel through the levels of its set, from blue to blue.
using LevelSet = std::array<std::uint8_t, 5>;
constexpr std::array<LevelSet, hue_ring_count> ring_levels{{
    {0, 16, 31, 47, 63},
    {31, 39, 47, 55, 63},
    {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};

enum class Channel { red, green, blue };

// One leg of the walk: the moving channel runs over some of the levels while
// the other two stand at the ring's low or high level.
struct Leg {
  Channel moving;
  bool rising;  // L0..L4 when rising, L3..L1 when falling
  bool red_high;
  bool green_high;
  bool blue_high;
};

constexpr std::array<Leg, 6> ring_legs{{
    {Channel::red, true, false, false, true},
    {Channel::blue, false, true, false, false},
    {Channel::green, true, true, false, false},
    {Channel::red, false, false, true, false},
    {Channel::blue, true, false, true, false},
    {Channel::green, false, false, false, true},
}};

constexpr void add_ring(Palette& palette, int& entry, const LevelSet& levels) {
  const std::uint8_t lo = levels[0];
  const std::uint8_t hi = levels[4];
  for (const Leg& leg : ring_legs) {
    const int first = leg.rising ? 0 : 3;
    const int last = leg.rising ? 4 : 1;
    const int step = leg.rising ? 1 : -1;
    for (int i = first; i != last + step; i += step) {
      PaletteRegister colour{leg.red_high ? hi : lo, leg.green_high ? hi : lo, leg.blue_high ? hi : lo};
      const std::uint8_t level = levels[static_cast<std::size_t>(i)];
      switch (leg.moving) {
        case Channel::red:
          colour.red = level;
          break;
        case Channel::green:
          colour.green = level;
          break;
        case Channel::blue:
          colour.blue = level;
          break;
      }
      palette[static_cast<std::size_t>(entry++)] = colour;
    }
  }
}

constexpr Palette build_default_palette() {
  Palette palette{};
  int entry = 0;
  for (const PaletteRegister& colour : ega_colours) palette[static_cast<std::size_t>(entry++)] = colour;
  for (std::uint8_t grey : grey_levels) palette[static_cast<std::size_t>(entry++)] = {grey, grey, grey};
  for (const LevelSet& levels : ring_levels) add_ring(palette, entry, levels);
  // The last eight entries stay black.
  return palette;
}

constexpr Palette built_palette = build_default_palette();
static_assert(built_palette[32] == PaletteRegister{0, 0, 63});
static_assert(built_palette[247] != PaletteRegister{0, 0, 0});

}  // namespace

const Palette& default_palette() { return built_palette; }

}  // namespace brelvank
