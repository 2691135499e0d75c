// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The text screen's grid as a window shows it in place of the picture: kept
// by the caller, which tells of each change, and drawn again only then.

#include "platform/linux/cp437_font.h"
#include "platform/text_grid.h"
#include "platform/text_picture.h"

namespace brelvank::platform {

class WindowTextGrid {
 public:
  // True when no grid was shown before: the window's pixels are all new then.
  bool show(const TextGrid& grid) {
    const bool first = grid_ == nullptr;
    grid_ = &grid;
    changed_ = true;
    return first;
  }
  // True when a grid is shown, whose change now waits for a present.
  bool note_change() {
    if (grid_ == nullptr) return false;
    changed_ = true;
    return true;
  }
  void stop() { grid_ = nullptr; }
  bool shown() const { return grid_ != nullptr; }
  bool change_waiting() const { return changed_; }
  // The text screen changes seldom and little: it is drawn whole, when it
  // changed since the last present.
  void draw_if_changed() {
    if (!changed_) return;
    picture_.draw(*grid_, cp437_glyphs);
    changed_ = false;
  }
  const TextPicture& picture() const { return picture_; }

 private:
  const TextGrid* grid_ = nullptr;
  bool changed_ = false;
  TextPicture picture_;
};

}  // namespace brelvank::platform
