// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc_key_sends.h"

#include <algorithm>

namespace brelvank::platform {

// Turns presses and releases of physical keys into the scan codes a PC keyboard sends, and
// delivers them byte by byte to a Keyboard. PhysicalKeyboard looks up each event's key by id in
// its list of held keys, then leaves the byte sequences to the free functions. The shift flags
// read back from the Keyboard choose the forms of PrtSc and Pause, so a modifier must be delivered
// before the key it modifies.
void send_key(Keyboard& keyboard, PcKey pc_key, bool make) {
  if (pc_key.grey) keyboard.deliver(scan::grey_prefix);
  keyboard.deliver(make ? pc_key.code : scan::break_of(pc_key.code));
}

PrintScreenForm print_screen_form(std::uint8_t shift_flags) {
  // Alt wins over Ctrl and Shift: Ctrl+Alt+PrtSc goes out as SysRq.
  if ((shift_flags & shift::alt) != 0) return PrintScreenForm::sys_req;
  if ((shift_flags & (shift::ctrl | shift::left_shift | shift::right_shift)) != 0) {
    return PrintScreenForm::with_ctrl_or_shift;
  }
  return PrintScreenForm::plain;
}

void send_print_screen(Keyboard& keyboard, PrintScreenForm form, bool make) {
  switch (form) {
    case PrintScreenForm::sys_req:
      send_key(keyboard, key(scan::sys_req), make);
      return;
    case PrintScreenForm::with_ctrl_or_shift:
      send_key(keyboard, grey(scan::keypad_multiply), make);
      return;
    case PrintScreenForm::plain:
      // A fake Shift around it, as the keyboard sends it with no modifier.
      if (make) {
        send_key(keyboard, grey(scan::left_shift), true);
        send_key(keyboard, grey(scan::keypad_multiply), true);
      } else {
        // The release undoes the press in reverse order: E0 B7, then E0 AA.
        send_key(keyboard, grey(scan::keypad_multiply), false);
        send_key(keyboard, grey(scan::left_shift), false);
      }
      return;
  }
}

void send_pause(Keyboard& keyboard, std::uint8_t shift_flags) {
  if ((shift_flags & shift::ctrl) != 0) {
    send_key(keyboard, grey(scan::scroll_lock), true);
    send_key(keyboard, grey(scan::scroll_lock), false);
    return;
  }
  // The bytes are E1 1D 45 E1 9D C5: makes and breaks all go out at the press.
  for (std::uint8_t code : {scan::pause_prefix, scan::ctrl, scan::num_lock, scan::pause_prefix,
                            scan::break_of(scan::ctrl), scan::break_of(scan::num_lock)}) {
    keyboard.deliver(code);
  }
}

void PhysicalKeyboard::deliver(const PhysicalKey& key, bool pressed) {
  if (pressed) {
    press(key);
  } else {
    release(key);
  }
}

std::vector<PhysicalKey>::iterator PhysicalKeyboard::find_held(const PhysicalKey& key) {
  // The page's library has no ranges::find yet.
  return std::find_if(held_.begin(), held_.end(),
                      [&key](const PhysicalKey& held) { return held.id == key.id; });
}

void PhysicalKeyboard::press(const PhysicalKey& key) {
  const std::uint8_t modifiers = keyboard_.shift_flags();
  const bool held = find_held(key) != held_.end();
  switch (key.sends) {
    case PhysicalKey::Sends::nothing:
      return;
    case PhysicalKey::Sends::pause:
      // Pause has no break codes, so it is never held.
      send_pause(keyboard_, modifiers);
      return;
    case PhysicalKey::Sends::print_screen:
      // A repeat keeps the form of the first press: if Alt is let go while PrtSc is held, the
      // release still sends D4, the break of SysRq.
      if (!held) print_screen_ = print_screen_form(modifiers);
      send_print_screen(keyboard_, print_screen_, true);
      break;
    case PhysicalKey::Sends::pc_key:
      send_key(keyboard_, key.pc_key, true);
      break;
  }
  if (!held) held_.push_back(key);
}

void PhysicalKeyboard::release(const PhysicalKey& key) {
  const auto held = find_held(key);
  if (held == held_.end()) return;
  // What the key sent when it was pressed is what its release ends.
  const PhysicalKey pressed = *held;
  // release_held_keys passes a reference into held_, so after this erase only the copy may be
  // read, not key.
  held_.erase(held);
  if (pressed.sends == PhysicalKey::Sends::print_screen) {
    send_print_screen(keyboard_, print_screen_, false);
  } else {
    send_key(keyboard_, pressed.pc_key, false);
  }
}

// Ends because each release erases the front entry.
void PhysicalKeyboard::release_held_keys() {
  while (!held_.empty()) release(held_.front());
}

}  // namespace brelvank::platform
