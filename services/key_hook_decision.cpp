// SPDX-License-Identifier: GPL-2.0-or-later
#include "services/key_hook_decision.h"

#include <array>

#include "platform/keyboard.h"
#include "platform/pc_scan_codes.h"

namespace brelvank {

namespace {

namespace scan = platform::scan;

// Make codes of keys 1 to 14: F1 to F10, then Up, Left, Right, Down of the keypad.
constexpr std::array<std::uint8_t, last_cursor_key + 1> make_codes{
    0x00,     scan::f1, scan::f2,  scan::f3, scan::f4,   scan::f5,    scan::f6,  scan::f7,
    scan::f8, scan::f9, scan::f10, scan::up, scan::left, scan::right, scan::down};

// What a pause does with a code that no step before took.
enum class PausedCode { goes_on, taken, ends_pause };

constexpr PausedCode while_paused(std::uint8_t code) {
  switch (code) {
    case scan::ctrl:
    case scan::left_shift:
    case scan::right_shift:
      return PausedCode::goes_on;
    case scan::insert:
    case scan::caps_lock:
    case scan::num_lock:
    case scan::scroll_lock:
    case scan::alt:
      return PausedCode::taken;
    default:
      return PausedCode::ends_pause;
  }
}

KeyHookAction taken(KeyHookAction action) {
  action.news = true;
  return action;
}

}  // namespace

std::size_t trap_key_of_code(std::uint8_t code, bool prefixed) {
  if (code == scan::f11) return 30;
  if (code == scan::f12) return 31;
  if (code >= scan::f11 || prefixed) return 0;
  for (std::size_t key = 1; key < make_codes.size(); ++key) {
    if (make_codes[key] == code) return key;
  }
  return 0;
}

KeyHookAction decide_key_hook(const KeyHookInput& input) {
  KeyHookAction action;
  const bool prefix = scan::is_prefix(input.code);
  action.prefix_seen = prefix;
  if (!prefix) {
    const bool ctrl_down = (input.shift_flags & platform::shift::ctrl) != 0;
    const bool alt_down = (input.shift_flags & platform::shift::alt) != 0;

    // Ctrl+PrtSc (or Ctrl with the keypad's *) asks for the printer echo and
    // still goes on, so the reads see the key as well.
    if (ctrl_down && input.code == scan::keypad_multiply && input.printer_echo_armed) {
      action.printer_echo_request = true;
      action.news = true;
    }

    // In a pause a release counts as a press of its key.
    const std::uint8_t key_code = input.paused ? scan::make_of(input.code) : input.code;

    // Shift, Ctrl and Alt play no part: Shift+F1 is key 1 as F1 is.
    const std::size_t key = trap_key_of_code(key_code, input.prefix_seen);
    if (key != 0 && ((input.armed_keys >> key) & 1u) != 0) {
      action.pressed_key = key;
      return taken(action);
    }

    if (ctrl_down && key_code == scan::num_lock) {
      // Ctrl+Alt+NumLock is swallowed; Ctrl+NumLock asks for the pause.
      if (alt_down) return taken(action);
      if (input.pause_armed) {
        action.pause_request = !input.paused;
        return taken(action);
      }
    } else if (ctrl_down && key_code == scan::scroll_lock) {
      // Ctrl+Alt+Break is swallowed as it is without a network to pass it to.
      if (alt_down) return taken(action);
      if (input.break_armed) {
        action.break_request = true;
        return taken(action);
      }
    }
  }

  if (input.paused) {
    switch (prefix ? PausedCode::ends_pause : while_paused(scan::make_of(input.code))) {
      case PausedCode::goes_on:
        break;
      case PausedCode::taken:
        return taken(action);
      case PausedCode::ends_pause:
        action.pause_request = true;
        return taken(action);
    }
  }
  // The standard handler reads the code from the keyboard itself, so it
  // always gets the code as sent, a release as a release.
  action.passed_on = true;
  return action;
}

}  // namespace brelvank
