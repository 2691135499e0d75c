// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/icons/icon_image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "companions/shared/linear_light.h"

namespace brelvank::icons {

namespace {

using tools::argb;
using tools::level_from_linear;

// How much of source cell i, [i, i+1), lies inside [from, to).
double overlap(int i, double from, double to) {
  // The clamp to zero covers a cell wholly outside the range. For example, cell 2 against [2.5, 4)
  // gives 3 - 2.5 = 0.5.
  return std::max(0.0, std::min(to, i + 1.0) - std::max(from, static_cast<double>(i)));
}

// Draws the part of the picture into the rows of the band, across the whole
// width of the icon.
void draw(const Image& picture, const Region& part, Image& icon, const Band& band) {
  // The scales are picture pixels per icon pixel, separate for each axis, so a part of another
  // shape than the band is stretched to it.
  const double x_scale = part.width / icon.width;
  const double y_scale = part.height / band.height;
  const auto& linear = tools::linear_levels<double>();
  for (int y = 0; y < band.height; ++y) {
    const double top = part.top + y * y_scale;
    const double bottom = top + y_scale;
    for (int x = 0; x < icon.width; ++x) {
      const double left = part.left + x * x_scale;
      const double right = left + x_scale;
      double red = 0, green = 0, blue = 0, weight = 0;
      // The cast rounds down only because the part's edges are never negative. The checks against
      // the picture's size stop a bottom or right edge that rounding has pushed slightly too far
      // from reading outside it.
      for (int sy = static_cast<int>(top); sy < picture.height && sy < bottom; ++sy) {
        const double wy = overlap(sy, top, bottom);
        for (int sx = static_cast<int>(left); sx < picture.width && sx < right; ++sx) {
          const double w = wy * overlap(sx, left, right);
          const std::uint32_t p = picture.at(sx, sy);
          red += w * linear[tools::red_of(p)];
          green += w * linear[tools::green_of(p)];
          blue += w * linear[tools::blue_of(p)];
          weight += w;
        }
      }
      // Dividing by the weight actually gathered, not by the nominal area, keeps the brightness
      // right at any scale and where an edge cell was cut off.
      icon.at(x, band.top + y) = argb(level_from_linear(red / weight), level_from_linear(green / weight),
                                      level_from_linear(blue / weight));
    }
  }
}

// Drawing writes only the band's rows, so the rows outside it keep this transparent fill.
Image transparent_icon(int size) { return Image(size, size, argb(0, 0, 0, 0)); }

}  // namespace

Band picture_band(int size) {
  // Adding 2 before dividing rounds three quarters of the size to the nearest row, halves upward:
  // 22 gives 68 / 4 = 17. Of the 5 rows left, 2 go above and 3 below.
  const int height = (size * 3 + 2) / 4;
  return {(size - height) / 2, height};
}

Image icon_image(const Image& picture, int size) {
  Image icon = transparent_icon(size);
  draw(picture, {0, 0, static_cast<double>(picture.width), static_cast<double>(picture.height)}, icon,
       picture_band(size));
  return icon;
}

Image icon_image(const Image& picture, int size, const Region& part) {
  // Written as a negated test so that a NaN in the part, which fails each comparison, is refused
  // too. Edges that coincide with the picture's are accepted.
  if (!(part.left >= 0 && part.top >= 0 && part.width > 0 && part.height > 0 &&
        part.left + part.width <= picture.width && part.top + part.height <= picture.height)) {
    throw std::invalid_argument("the part of the picture an icon shows is not inside the picture");
  }
  Image icon = transparent_icon(size);
  draw(picture, part, icon, {0, size});
  return icon;
}

Image theme_icon(const Image& picture, int size) {
  return size <= largest_letter_icon ? icon_image(picture, size, first_letter) : icon_image(picture, size);
}

}  // namespace brelvank::icons
