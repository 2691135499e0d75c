// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A square icon of the show's picture: the whole picture at the 4:3 shape the
// window gives it, centred, with transparent bands above and below.

#include "tools/icons/show_picture.h"

namespace brelvank::icons {

struct Band {
  int top = 0;
  int height = 0;
  friend bool operator==(const Band&, const Band&) = default;
};

// The rows of a size x size icon that the 4:3 picture covers.
Band picture_band(int size);

// Every icon pixel averages the picture pixels under it, weighted by how much
// of each it covers, in linear light, so thin bright lines fade rather than
// vanish or alias when the picture shrinks.
Image icon_image(const Image& picture, int size);

}  // namespace brelvank::icons
