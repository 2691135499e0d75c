// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/window_redraws.h"

#include <SDL.h>

namespace brelvank::platform {

bool note_picture_redraw(std::uint8_t window_event, bool& redraw_all, bool& send_all) {
  switch (window_event) {
    case SDL_WINDOWEVENT_EXPOSED:
      // The framebuffer still holds the picture; only the display lost it.
      send_all = true;
      return true;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      redraw_all = true;
      return true;
    default:
      return false;
  }
}

}  // namespace brelvank::platform
