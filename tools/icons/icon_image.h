// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Square icons of the show's picture: the whole picture at the 4:3 shape the
// window gives it, centred, with transparent bands above and below; or, at
// sizes where the whole picture no longer reads, a part of it that fills the
// square.

#include "tools/icons/show_picture.h"

namespace brelvank::icons {

struct Band {
  int top = 0;
  int height = 0;
  friend bool operator==(const Band&, const Band&) = default;
};

// A part of the picture, in picture pixels; its edges may cut pixels.
struct Region {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// The rows of a size x size icon that the 4:3 picture covers.
Band picture_band(int size);

// Every icon pixel averages the picture pixels under it, weighted by how much
// of each it covers, in linear light, so thin bright lines fade rather than
// vanish or alias when the picture shrinks.
Image icon_image(const Image& picture, int size);

// The same of a part of the picture, stretched over the whole square. Throws
// std::invalid_argument when the part is not inside the picture.
Image icon_image(const Image& picture, int size, const Region& part);

// The part of the shipped show's picture that the small icons show: the
// sign's first letter, a B, with the sign's gold edge at its left, square as
// the window shows it (a picture row is 1.2 times as tall as a column is
// wide). It lies where make_show_data draws the sign: the letter and its
// shadow in columns 34 to 63 and rows 90 to 127, the edge from column 20.
inline constexpr Region first_letter{20.0, 109.0 - 46.0 / 1.2 / 2, 46.0, 46.0 / 1.2};

// The largest icon that shows the first letter; from the next size on, the
// whole picture reads.
inline constexpr int largest_letter_icon = 32;

// The program's icon at one size: the first letter up to
// largest_letter_icon, the whole picture above it.
Image theme_icon(const Image& picture, int size);

}  // namespace brelvank::icons
