// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/web/web_key_codes.h"

#include <array>
#include <cstdint>

#include "platform/pc_key_sends.h"
#include "platform/pc_scan_codes.h"

namespace brelvank::platform {

namespace {

// Turns the name a browser gives a physical key into the PC key it stands for. A constant table
// pairs each name with a scan code, made by key() for a plain key or grey() for one of the grey
// keys, and with the way the key is sent. web_key() searches that table from the top and builds
// its answer from the matching row and the row's position. Nothing is stored between calls, so a
// key's press and its release get the same answer.
struct CodeKey {
  // Compared exactly, upper and lower case included. The views point at string literals, which
  // live as long as the program.
  std::string_view code;
  // Left empty in the Pause and PrintScreen rows, where sends alone says what goes out.
  PcKey key;
  // The default lets a row of just a name and a key mean an ordinary key.
  PhysicalKey::Sends sends = PhysicalKey::Sends::pc_key;
};

// Pause and PrtSc send sequences of their own.
constexpr std::array code_keys{
    CodeKey{"Pause", {}, PhysicalKey::Sends::pause},
    CodeKey{"PrintScreen", {}, PhysicalKey::Sends::print_screen},
    CodeKey{"Escape", key(scan::escape)},
    CodeKey{"Digit1", key(scan::digit_1)},
    CodeKey{"Digit2", key(scan::digit_2)},
    CodeKey{"Digit3", key(scan::digit_3)},
    CodeKey{"Digit4", key(scan::digit_4)},
    CodeKey{"Digit5", key(scan::digit_5)},
    CodeKey{"Digit6", key(scan::digit_6)},
    CodeKey{"Digit7", key(scan::digit_7)},
    CodeKey{"Digit8", key(scan::digit_8)},
    CodeKey{"Digit9", key(scan::digit_9)},
    CodeKey{"Digit0", key(scan::digit_0)},
    CodeKey{"Minus", key(scan::minus)},
    CodeKey{"Equal", key(scan::equals)},
    CodeKey{"Backspace", key(scan::backspace)},
    CodeKey{"Tab", key(scan::tab)},
    CodeKey{"KeyQ", key(scan::q)},
    CodeKey{"KeyW", key(scan::w)},
    CodeKey{"KeyE", key(scan::e)},
    CodeKey{"KeyR", key(scan::r)},
    CodeKey{"KeyT", key(scan::t)},
    CodeKey{"KeyY", key(scan::y)},
    CodeKey{"KeyU", key(scan::u)},
    CodeKey{"KeyI", key(scan::i)},
    CodeKey{"KeyO", key(scan::o)},
    CodeKey{"KeyP", key(scan::p)},
    CodeKey{"BracketLeft", key(scan::left_bracket)},
    CodeKey{"BracketRight", key(scan::right_bracket)},
    CodeKey{"Enter", key(scan::enter)},
    CodeKey{"ControlLeft", key(scan::ctrl)},
    CodeKey{"KeyA", key(scan::a)},
    CodeKey{"KeyS", key(scan::s)},
    CodeKey{"KeyD", key(scan::d)},
    CodeKey{"KeyF", key(scan::f)},
    CodeKey{"KeyG", key(scan::g)},
    CodeKey{"KeyH", key(scan::h)},
    CodeKey{"KeyJ", key(scan::j)},
    CodeKey{"KeyK", key(scan::k)},
    CodeKey{"KeyL", key(scan::l)},
    CodeKey{"Semicolon", key(scan::semicolon)},
    CodeKey{"Quote", key(scan::apostrophe)},
    CodeKey{"Backquote", key(scan::grave)},
    CodeKey{"ShiftLeft", key(scan::left_shift)},
    CodeKey{"Backslash", key(scan::backslash)},
    CodeKey{"KeyZ", key(scan::z)},
    CodeKey{"KeyX", key(scan::x)},
    CodeKey{"KeyC", key(scan::c)},
    CodeKey{"KeyV", key(scan::v)},
    CodeKey{"KeyB", key(scan::b)},
    CodeKey{"KeyN", key(scan::n)},
    CodeKey{"KeyM", key(scan::m)},
    CodeKey{"Comma", key(scan::comma)},
    CodeKey{"Period", key(scan::period)},
    CodeKey{"Slash", key(scan::slash)},
    CodeKey{"ShiftRight", key(scan::right_shift)},
    CodeKey{"NumpadMultiply", key(scan::keypad_multiply)},
    CodeKey{"AltLeft", key(scan::alt)},
    CodeKey{"Space", key(scan::space)},
    CodeKey{"CapsLock", key(scan::caps_lock)},
    CodeKey{"F1", key(scan::f1)},
    CodeKey{"F2", key(scan::f2)},
    CodeKey{"F3", key(scan::f3)},
    CodeKey{"F4", key(scan::f4)},
    CodeKey{"F5", key(scan::f5)},
    CodeKey{"F6", key(scan::f6)},
    CodeKey{"F7", key(scan::f7)},
    CodeKey{"F8", key(scan::f8)},
    CodeKey{"F9", key(scan::f9)},
    CodeKey{"F10", key(scan::f10)},
    CodeKey{"NumLock", key(scan::num_lock)},
    CodeKey{"ScrollLock", key(scan::scroll_lock)},
    CodeKey{"Numpad7", key(scan::keypad_7)},
    CodeKey{"Numpad8", key(scan::keypad_8)},
    CodeKey{"Numpad9", key(scan::keypad_9)},
    CodeKey{"NumpadSubtract", key(scan::keypad_minus)},
    CodeKey{"Numpad4", key(scan::keypad_4)},
    CodeKey{"Numpad5", key(scan::keypad_5)},
    CodeKey{"Numpad6", key(scan::keypad_6)},
    CodeKey{"NumpadAdd", key(scan::keypad_plus)},
    CodeKey{"Numpad1", key(scan::keypad_1)},
    CodeKey{"Numpad2", key(scan::keypad_2)},
    CodeKey{"Numpad3", key(scan::keypad_3)},
    CodeKey{"Numpad0", key(scan::keypad_0)},
    CodeKey{"NumpadDecimal", key(scan::keypad_period)},
    CodeKey{"IntlBackslash", key(scan::iso_extra)},
    CodeKey{"F11", key(scan::f11)},
    CodeKey{"F12", key(scan::f12)},
    CodeKey{"NumpadEnter", grey(scan::enter)},
    CodeKey{"ControlRight", grey(scan::ctrl)},
    CodeKey{"NumpadDivide", grey(scan::slash)},
    CodeKey{"AltRight", grey(scan::alt)},
    CodeKey{"Home", grey(scan::home)},
    CodeKey{"ArrowUp", grey(scan::up)},
    CodeKey{"PageUp", grey(scan::page_up)},
    CodeKey{"ArrowLeft", grey(scan::left)},
    CodeKey{"ArrowRight", grey(scan::right)},
    CodeKey{"End", grey(scan::end)},
    CodeKey{"ArrowDown", grey(scan::down)},
    CodeKey{"PageDown", grey(scan::page_down)},
    CodeKey{"Insert", grey(scan::insert)},
    CodeKey{"Delete", grey(scan::del)},
    CodeKey{"MetaLeft", grey(scan::left_gui)},
    CodeKey{"MetaRight", grey(scan::right_gui)},
    CodeKey{"ContextMenu", grey(scan::application)},
};

}  // namespace

// The id tells apart keys that share a scan code: Enter and NumpadEnter are both built from
// scan::enter, yet sit in different rows and so have different ids. Pause is 0, PrintScreen 1 and
// Escape 2.
PhysicalKey web_key(std::string_view code) {
  // The first match wins, so a second row with the same name would never be reached.
  for (std::size_t i = 0; i < code_keys.size(); ++i) {
    // The row number is the id, so inserting or moving a row renumbers the ones after it; ids hold
    // within one build and are not for storing. The result takes sends before key, the other way
    // round from CodeKey.
    if (code_keys[i].code == code) return {static_cast<int>(i), code_keys[i].sends, code_keys[i].key};
  }
  // Names without a row, such as a volume key's AudioVolumeUp, end here with the default
  // PhysicalKey, so callers can pass on whatever the browser reports without checking it first.
  return {};
}

}  // namespace brelvank::platform
