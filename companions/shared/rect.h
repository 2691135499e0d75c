// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A rectangle of whole pixels: its top left corner and its size.

namespace brelvank::tools {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace brelvank::tools
