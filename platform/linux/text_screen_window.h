// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A window that can show the text screen's grid in place of the picture:
// the show's own, or the screen saver's.

#include "platform/text_grid.h"

namespace brelvank::platform {

class TextScreenWindow {
 public:
  virtual ~TextScreenWindow() = default;
  // Shows the grid (kept by the caller, which tells of each change); throws
  // SurfaceUnavailable when there is no window to show it in.
  virtual void show_text(const TextGrid& grid) = 0;
  virtual void text_changed() = 0;
  virtual void stop_text() = 0;
  virtual bool shows_text() const = 0;
  // After the program's end: the text shown stays until the window's user
  // (a key, the close button) or the process's end takes it away.
  virtual void hold_text_until_key() = 0;
};

}  // namespace brelvank::platform
