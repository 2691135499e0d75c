#pragma once
// SDL key events of the window become the set-1 codes a PC keyboard sends.

#include "platform/keyboard.h"

namespace brelvank::platform {

// sdl_scancode is an SDL_Scancode; repeat marks a key-repeat press.
void deliver_sdl_key(Keyboard& keyboard, int sdl_scancode, bool pressed, bool repeat);
// The window lost focus: release every key the window still holds down.
void release_held_keys(Keyboard& keyboard);

}  // namespace brelvank::platform
