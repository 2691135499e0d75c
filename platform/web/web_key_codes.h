// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The page's keyboard events become the set-1 codes a PC keyboard sends.
// KeyboardEvent.code names the physical key, as the PC's scan codes do, so
// the layout the visitor types with does not matter.

#include <bitset>
#include <cstddef>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/pc_key_sends.h"

namespace brelvank::platform {

class WebKeySource {
 public:
  explicit WebKeySource(Keyboard& keyboard) : keyboard_(keyboard) {}

  // One keydown (pressed) or keyup of the page; a repeat is one more make code,
  // as the keyboard's typematic sends. Codes of no PC key are dropped.
  void deliver(std::string_view code, bool pressed, bool repeat);
  // The page lost focus: every key still held is let go.
  void release_held_keys();

  // The PC key of a KeyboardEvent.code, as a number for the held-key set; -1 for none.
  static int key_index(std::string_view code);
  static constexpr std::size_t key_count = 128;

 private:
  Keyboard& keyboard_;
  std::bitset<key_count> held_;
  PrintScreenForm print_screen_ = PrintScreenForm::plain;
};

}  // namespace brelvank::platform
