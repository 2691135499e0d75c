// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The scalable icon: the picture's own pixels as an SVG drawing, at the 4:3
// shape the window gives it, centred in a square, with hard pixel edges at
// any size.

#include <string>

#include "tools/icons/show_picture.h"

namespace brelvank::icons {

// The drawing's units are the picture's columns, so the square is as wide as
// the picture; every pixel is a column wide and 3/4 of the width divided by
// the rows tall. Each rectangle of one colour (a run of a row, carried down
// the rows that repeat it) is a subpath of that colour's one path. The
// picture's pixels are taken as opaque.
std::string svg_icon(const Image& picture);

}  // namespace brelvank::icons
