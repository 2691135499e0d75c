// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// SDL key events of the window become the set-1 codes a PC keyboard sends.

#include <bitset>

#include "platform/keyboard.h"
#include "platform/pc_key_sends.h"

namespace brelvank::platform {

// The keys a window holds down, so that a focus loss can let them go and a
// release without its press ends nothing. Each window has its own.
struct HeldKeys {
  static constexpr int scancodes = 512;  // SDL_NUM_SCANCODES
  std::bitset<scancodes> keys;
  PrintScreenForm print_screen = PrintScreenForm::plain;
};

// sdl_scancode is an SDL_Scancode; repeat marks a key-repeat press.
void deliver_sdl_key(HeldKeys& held, Keyboard& keyboard, int sdl_scancode, bool pressed, bool repeat);
// The window lost focus: release every key the window still holds down.
void release_held_keys(HeldKeys& held, Keyboard& keyboard);

}  // namespace brelvank::platform
