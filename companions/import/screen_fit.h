// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A picture of square pixels fitted to the 320x200 screen as the screen's 4:3
// shape shows it, where a screen pixel is 1.2 times as tall as wide.

#include <array>
#include <cstdint>
#include <vector>

#include "companions/shared/colour_levels.h"
#include "companions/shared/image.h"
#include "companions/shared/rect.h"

namespace brelvank::tools {

// A colour of some opacity as it shows over black: weighted by its opacity in
// linear light, as every pixel of a fitted picture is. Fully transparent is
// black; opaque is the colour itself.
Rgb over_black(Rgb colour, std::uint8_t alpha);

// A 4:3 picture covers the whole screen; a wider one its full width, a taller
// one its full height, centred. A picture of exactly 320x200 pixels was made
// for this screen and covers it pixel for pixel. The rest is letterbox.
Rect fitted_area(int width, int height);

// The 320x200 screen, opaque: the picture over black, averaged by area in
// linear light, inside its fitted area; black letterbox around it.
Image fit_picture(const Image& picture);

inline constexpr int no_light = -1;
// For each of the 64000 screen pixels, the light 0..8 whose marker covers
// most of it, or no_light; a marker covers every screen pixel it touches, so
// the smallest marked area still becomes a light.
std::vector<int> fit_lights(const Image& mask);

}  // namespace brelvank::tools
