// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The standard 256-colour palette that every entry into the graphics screen
// loads: 16 EGA colours, 16 greys, nine hue rings and 8 black entries.

#include <array>

#include "platform/graphics_surface.h"

namespace brelvank {

using Palette = std::array<platform::PaletteRegister, platform::palette_entries>;

inline constexpr int first_hue_ring_entry = 32;
inline constexpr int hue_ring_count = 9;
inline constexpr int hue_ring_length = 24;

const Palette& default_palette();

}  // namespace brelvank
