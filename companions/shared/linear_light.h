// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The sRGB transfer curve, for the companions and the icon maker where they
// scale or mix pictures: light adds up in linear terms, not in the 8-bit
// levels a PNG stores.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace brelvank::tools {

inline double linear_from_srgb(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
inline double srgb_from_linear(double v) {
  return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

// The linear light of each 8-bit level, 0 to 1, in the precision the mixing
// works in.
template <typename Light>
const std::array<Light, 256>& linear_levels() {
  static const std::array<Light, 256> table = [] {
    std::array<Light, 256> levels{};
    for (std::size_t i = 0; i < levels.size(); ++i)
      levels[i] = static_cast<Light>(linear_from_srgb(static_cast<double>(i) / 255.0));
    return levels;
  }();
  return table;
}

// The 8-bit level nearest to a linear light, taken as 0 below 0 and as 1
// above 1.
inline std::uint8_t level_from_linear(double light) {
  return static_cast<std::uint8_t>(std::lround(srgb_from_linear(std::clamp(light, 0.0, 1.0)) * 255.0));
}

}  // namespace brelvank::tools
