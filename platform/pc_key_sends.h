// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One physical PC keyboard, for every key source that starts from physical
// keys (the window's, the page's): what it sends for each event of a key
// (the grey prefix, Pause's sequence without break codes, PrtSc's three
// forms), and the keys it holds down. A platform only names its keys: its
// table gives each the PhysicalKey it is.

#include <cstdint>
#include <vector>

#include "platform/keyboard.h"
#include "platform/pc_scan_codes.h"

namespace brelvank::platform {

// PrtSc is sent in the form that the modifiers held at its press call for;
// its release must match that form.
enum class PrintScreenForm { plain, with_ctrl_or_shift, sys_req };

constexpr PcKey key(std::uint8_t code) { return {code, false}; }
constexpr PcKey grey(std::uint8_t code) { return {code, true}; }

// The make (or break) code of the key, after the grey prefix for a grey key.
void send_key(Keyboard& keyboard, PcKey pc_key, bool make);
// The form of a PrtSc pressed with these shift flags (Keyboard::shift_flags).
PrintScreenForm print_screen_form(std::uint8_t shift_flags);
void send_print_screen(Keyboard& keyboard, PrintScreenForm form, bool make);
// A press of Pause, with these shift flags: Break with Ctrl. Its release sends nothing.
void send_pause(Keyboard& keyboard, std::uint8_t shift_flags);

// A key of a platform: id tells it apart from the platform's other keys
// (SDL's scancode, the place of a page's key code in its table), sends what
// it is on the PC keyboard.
struct PhysicalKey {
  enum class Sends : std::uint8_t { nothing, pc_key, pause, print_screen };
  int id = -1;
  Sends sends = Sends::nothing;
  PcKey pc_key;  // for Sends::pc_key
  friend bool operator==(const PhysicalKey&, const PhysicalKey&) = default;
};

class PhysicalKeyboard {
 public:
  explicit PhysicalKeyboard(Keyboard& keyboard) : keyboard_(keyboard) {}

  // A press (a repeat is one more make code, as the keyboard's typematic
  // sends it) or a release. A release of a key not held down (pressed
  // before the focus came, or let go when it went) has nothing to end.
  void deliver(const PhysicalKey& key, bool pressed);
  // The window or page lost the focus (or went): every key still held is let
  // go with its break code, in the order the keys were pressed.
  void release_held_keys();

 private:
  void press(const PhysicalKey& key);
  void release(const PhysicalKey& key);
  std::vector<PhysicalKey>::iterator find_held(const PhysicalKey& key);

  Keyboard& keyboard_;
  std::vector<PhysicalKey> held_;  // in the order pressed
  PrintScreenForm print_screen_ = PrintScreenForm::plain;
};

}  // namespace brelvank::platform
