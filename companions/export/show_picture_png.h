// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The show's screen as a PNG: the indexed picture itself, or a sharp 4:3
// preview as the window shows it.

#include <cstdint>
#include <vector>

#include "companions/shared/show_reader.h"

namespace brelvank::tools {

// The nine light entries in the yellow each shows at its brightest.
void light_up(ShowScreen& screen);

// An indexed 320x200 PNG with all 256 entries, 6-bit levels to the window's
// 8-bit ones.
std::vector<std::uint8_t> indexed_screen_png(const ShowScreen& screen);

// A truecolour PNG of scale x 320 by scale x 240 pixels, scaled as the window
// scales the screen.
std::vector<std::uint8_t> preview_png(const ShowScreen& screen, int scale);

}  // namespace brelvank::tools
