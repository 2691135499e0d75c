// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the key traps' keyboard hook does with one code from the keyboard,
// decided from the code and the state it sees, with no effect of its own: the
// hook carries the answer out.

#include <cstddef>
#include <cstdint>

namespace brelvank {

struct KeyHookInput {
  std::uint8_t code = 0;
  // The code before this one was a prefix byte.
  bool prefix_seen = false;
  // The BIOS shift flags as the code arrives.
  std::uint8_t shift_flags = 0;
  bool paused = false;
  // Bit k: key number k has its trap defined and armed.
  std::uint32_t armed_keys = 0;
  bool printer_echo_armed = false;
  bool pause_armed = false;
  bool break_armed = false;
};

struct KeyHookAction {
  // Whether the next code follows a prefix byte.
  bool prefix_seen = false;
  bool printer_echo_request = false;
  // The key number whose press is marked for its trap; 0 for none.
  std::size_t pressed_key = 0;
  // A pause to start (or, in a pause, to end).
  bool pause_request = false;
  bool break_request = false;
  // Something is noted for the next poll point.
  bool news = false;
  // The standard handler gets the code, as sent.
  bool passed_on = false;
  friend bool operator==(const KeyHookAction&, const KeyHookAction&) = default;
};

// Keys 1 to 14 (F1 to F10 and the keypad's cursor keys) and 30, 31 (F11,
// F12) have codes of their own.
inline constexpr std::size_t last_cursor_key = 14;

// The key number a code stands for in the trap test, or 0. F11 and F12 are
// found with or without prefix; the others only unprefixed, so the grey
// cursor keys are not the keypad's.
std::size_t trap_key_of_code(std::uint8_t code, bool prefixed);

KeyHookAction decide_key_hook(const KeyHookInput& input);

}  // namespace brelvank
