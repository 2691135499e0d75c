// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What a window's events ask of the picture shown in it, the same for every
// window that shows the screen.

#include <cstdint>

namespace brelvank::platform {

// An SDL window event (SDL_WindowEvent's event): send_all set when the
// display lost the picture, redraw_all when the window's pixels are new.
// False for any other event.
bool note_picture_redraw(std::uint8_t window_event, bool& redraw_all, bool& send_all);

}  // namespace brelvank::platform
