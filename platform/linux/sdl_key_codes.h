// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The window's keys: SDL names a key by its position (USB usage), which is
// what the PC's scan codes name too.

#include "platform/pc_key_sends.h"

namespace brelvank::platform {

// The key of an SDL_Scancode, its id the scancode; a key the PC lacks sends
// nothing and has no id (-1).
PhysicalKey sdl_key(int sdl_scancode);

}  // namespace brelvank::platform
