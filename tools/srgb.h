// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The sRGB transfer curve, for the tools that scale or mix pictures: light
// adds up in linear terms, not in the 8-bit levels a PNG stores.

#include <cmath>

namespace brelvank::tools {

inline double linear_from_srgb(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
inline double srgb_from_linear(double v) {
  return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
}

}  // namespace brelvank::tools
