// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The nine colours that mark the lights in a mask, in lighting order: a walk
// round the colour wheel from red to magenta, each easy to pick exactly in a
// paint program.

#include <array>
#include <optional>

#include "companions/shared/colour_levels.h"

namespace brelvank::tools {

struct LightMarker {
  Rgb colour;
  const char* name;
};

inline constexpr std::array<LightMarker, 9> light_markers{{
    {{0xFF, 0x00, 0x00}, "red"},
    {{0xFF, 0x80, 0x00}, "orange"},
    {{0xFF, 0xFF, 0x00}, "yellow"},
    {{0x00, 0xFF, 0x00}, "green"},
    {{0x00, 0xFF, 0xFF}, "cyan"},
    {{0x00, 0x80, 0xFF}, "azure"},
    {{0x00, 0x00, 0xFF}, "blue"},
    {{0x80, 0x00, 0xFF}, "violet"},
    {{0xFF, 0x00, 0xFF}, "magenta"},
}};

// The light 0..8 that an opaque mask pixel of this colour marks, if any.
inline std::optional<int> marked_light(Rgb colour) {
  for (std::size_t i = 0; i < light_markers.size(); ++i) {
    if (light_markers[i].colour == colour) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace brelvank::tools
