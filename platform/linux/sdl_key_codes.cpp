// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/linux/sdl_key_codes.h"

#include <SDL.h>

#include <array>
#include <cstdint>

#include "platform/pc_key_sends.h"
#include "platform/pc_scan_codes.h"

namespace brelvank::platform {

namespace {

// Turns the scancode SDL gives with a key event into the key a PC keyboard would have in that
// place. The rows pair scancodes with PC keys in reading order; at compile time they are spread
// into an array indexed by scancode, and Pause and PrtSc are added there by hand because they have
// no row. The lookup then costs one range check and one index, with no search. The window calls it
// for both presses and releases, so the two must find the same entry, which a constant table
// guarantees.
struct Row {
  // Serves twice: as the index into the laid-out array and as the id of the resulting key. Each
  // scancode needs a row of its own, since a second row for the same one would silently replace
  // the first.
  SDL_Scancode scancode;
  // Two rows may share a scan code and differ only in key or grey: left Ctrl is key(scan::ctrl),
  // right Ctrl is grey(scan::ctrl).
  PcKey key;
};

// SDL names the keys by their position (USB usage), which is what the PC's
// scan codes name too. Pause and PrtSc send sequences of their own.
constexpr Row rows[] = {
    {SDL_SCANCODE_A, key(scan::a)},
    {SDL_SCANCODE_B, key(scan::b)},
    {SDL_SCANCODE_C, key(scan::c)},
    {SDL_SCANCODE_D, key(scan::d)},
    {SDL_SCANCODE_E, key(scan::e)},
    {SDL_SCANCODE_F, key(scan::f)},
    {SDL_SCANCODE_G, key(scan::g)},
    {SDL_SCANCODE_H, key(scan::h)},
    {SDL_SCANCODE_I, key(scan::i)},
    {SDL_SCANCODE_J, key(scan::j)},
    {SDL_SCANCODE_K, key(scan::k)},
    {SDL_SCANCODE_L, key(scan::l)},
    {SDL_SCANCODE_M, key(scan::m)},
    {SDL_SCANCODE_N, key(scan::n)},
    {SDL_SCANCODE_O, key(scan::o)},
    {SDL_SCANCODE_P, key(scan::p)},
    {SDL_SCANCODE_Q, key(scan::q)},
    {SDL_SCANCODE_R, key(scan::r)},
    {SDL_SCANCODE_S, key(scan::s)},
    {SDL_SCANCODE_T, key(scan::t)},
    {SDL_SCANCODE_U, key(scan::u)},
    {SDL_SCANCODE_V, key(scan::v)},
    {SDL_SCANCODE_W, key(scan::w)},
    {SDL_SCANCODE_X, key(scan::x)},
    {SDL_SCANCODE_Y, key(scan::y)},
    {SDL_SCANCODE_Z, key(scan::z)},
    {SDL_SCANCODE_1, key(scan::digit_1)},
    {SDL_SCANCODE_2, key(scan::digit_2)},
    {SDL_SCANCODE_3, key(scan::digit_3)},
    {SDL_SCANCODE_4, key(scan::digit_4)},
    {SDL_SCANCODE_5, key(scan::digit_5)},
    {SDL_SCANCODE_6, key(scan::digit_6)},
    {SDL_SCANCODE_7, key(scan::digit_7)},
    {SDL_SCANCODE_8, key(scan::digit_8)},
    {SDL_SCANCODE_9, key(scan::digit_9)},
    {SDL_SCANCODE_0, key(scan::digit_0)},
    {SDL_SCANCODE_RETURN, key(scan::enter)},
    {SDL_SCANCODE_ESCAPE, key(scan::escape)},
    {SDL_SCANCODE_BACKSPACE, key(scan::backspace)},
    {SDL_SCANCODE_TAB, key(scan::tab)},
    {SDL_SCANCODE_SPACE, key(scan::space)},
    {SDL_SCANCODE_MINUS, key(scan::minus)},
    {SDL_SCANCODE_EQUALS, key(scan::equals)},
    {SDL_SCANCODE_LEFTBRACKET, key(scan::left_bracket)},
    {SDL_SCANCODE_RIGHTBRACKET, key(scan::right_bracket)},
    {SDL_SCANCODE_BACKSLASH, key(scan::backslash)},
    {SDL_SCANCODE_NONUSHASH, key(scan::backslash)},  // the same key on ISO keyboards
    {SDL_SCANCODE_SEMICOLON, key(scan::semicolon)},
    {SDL_SCANCODE_APOSTROPHE, key(scan::apostrophe)},
    {SDL_SCANCODE_GRAVE, key(scan::grave)},
    {SDL_SCANCODE_COMMA, key(scan::comma)},
    {SDL_SCANCODE_PERIOD, key(scan::period)},
    {SDL_SCANCODE_SLASH, key(scan::slash)},
    {SDL_SCANCODE_CAPSLOCK, key(scan::caps_lock)},
    {SDL_SCANCODE_F1, key(scan::f1)},
    {SDL_SCANCODE_F2, key(scan::f2)},
    {SDL_SCANCODE_F3, key(scan::f3)},
    {SDL_SCANCODE_F4, key(scan::f4)},
    {SDL_SCANCODE_F5, key(scan::f5)},
    {SDL_SCANCODE_F6, key(scan::f6)},
    {SDL_SCANCODE_F7, key(scan::f7)},
    {SDL_SCANCODE_F8, key(scan::f8)},
    {SDL_SCANCODE_F9, key(scan::f9)},
    {SDL_SCANCODE_F10, key(scan::f10)},
    {SDL_SCANCODE_F11, key(scan::f11)},
    {SDL_SCANCODE_F12, key(scan::f12)},
    {SDL_SCANCODE_SCROLLLOCK, key(scan::scroll_lock)},
    {SDL_SCANCODE_INSERT, grey(scan::insert)},
    {SDL_SCANCODE_HOME, grey(scan::home)},
    {SDL_SCANCODE_PAGEUP, grey(scan::page_up)},
    {SDL_SCANCODE_DELETE, grey(scan::del)},
    {SDL_SCANCODE_END, grey(scan::end)},
    {SDL_SCANCODE_PAGEDOWN, grey(scan::page_down)},
    {SDL_SCANCODE_RIGHT, grey(scan::right)},
    {SDL_SCANCODE_LEFT, grey(scan::left)},
    {SDL_SCANCODE_DOWN, grey(scan::down)},
    {SDL_SCANCODE_UP, grey(scan::up)},
    {SDL_SCANCODE_NUMLOCKCLEAR, key(scan::num_lock)},
    {SDL_SCANCODE_KP_DIVIDE, grey(scan::slash)},
    {SDL_SCANCODE_KP_MULTIPLY, key(scan::keypad_multiply)},
    {SDL_SCANCODE_KP_MINUS, key(scan::keypad_minus)},
    {SDL_SCANCODE_KP_PLUS, key(scan::keypad_plus)},
    {SDL_SCANCODE_KP_ENTER, grey(scan::enter)},
    {SDL_SCANCODE_KP_1, key(scan::keypad_1)},
    {SDL_SCANCODE_KP_2, key(scan::keypad_2)},
    {SDL_SCANCODE_KP_3, key(scan::keypad_3)},
    {SDL_SCANCODE_KP_4, key(scan::keypad_4)},
    {SDL_SCANCODE_KP_5, key(scan::keypad_5)},
    {SDL_SCANCODE_KP_6, key(scan::keypad_6)},
    {SDL_SCANCODE_KP_7, key(scan::keypad_7)},
    {SDL_SCANCODE_KP_8, key(scan::keypad_8)},
    {SDL_SCANCODE_KP_9, key(scan::keypad_9)},
    {SDL_SCANCODE_KP_0, key(scan::keypad_0)},
    {SDL_SCANCODE_KP_PERIOD, key(scan::keypad_period)},
    {SDL_SCANCODE_NONUSBACKSLASH, key(scan::iso_extra)},
    {SDL_SCANCODE_APPLICATION, grey(scan::application)},
    {SDL_SCANCODE_SYSREQ, key(scan::sys_req)},
    {SDL_SCANCODE_LCTRL, key(scan::ctrl)},
    {SDL_SCANCODE_LSHIFT, key(scan::left_shift)},
    {SDL_SCANCODE_LALT, key(scan::alt)},
    {SDL_SCANCODE_LGUI, grey(scan::left_gui)},
    {SDL_SCANCODE_RCTRL, grey(scan::ctrl)},
    {SDL_SCANCODE_RSHIFT, key(scan::right_shift)},
    {SDL_SCANCODE_RALT, grey(scan::alt)},
    {SDL_SCANCODE_RGUI, grey(scan::right_gui)},
};

// The rows laid out by scancode, so that an event finds its key by index.
constexpr std::array<PhysicalKey, SDL_NUM_SCANCODES> physical_keys = [] {
  // Value-initialised, so that a scancode without a row keeps the default PhysicalKey, the one
  // that sends nothing.
  std::array<PhysicalKey, SDL_NUM_SCANCODES> keys{};
  for (const Row& row : rows) {
    // The id is the scancode, not the PC key, so two positions that send the same thing stay
    // distinct: SDL_SCANCODE_BACKSLASH (49) and SDL_SCANCODE_NONUSHASH (50) both send
    // scan::backslash under different ids. As this runs in a constant expression, a scancode
    // outside the array stops the build.
    keys[static_cast<std::size_t>(row.scancode)] = {row.scancode, PhysicalKey::Sends::pc_key, row.key};
  }
  // The PC key is left empty here and for PrtSc below: the Sends value alone selects the sequence.
  keys[SDL_SCANCODE_PAUSE] = {SDL_SCANCODE_PAUSE, PhysicalKey::Sends::pause, {}};
  keys[SDL_SCANCODE_PRINTSCREEN] = {SDL_SCANCODE_PRINTSCREEN, PhysicalKey::Sends::print_screen, {}};
  return keys;
}();

}  // namespace

// Takes a plain int, so the range is checked here and callers can pass on whatever the event
// holds.
PhysicalKey sdl_key(int sdl_scancode) {
  // Must come before the cast below, which would turn -1 into a huge index; SDL_NUM_SCANCODES
  // itself is already one past the end. The answer equals that of a gap in the table.
  if (sdl_scancode < 0 || sdl_scancode >= SDL_NUM_SCANCODES) return {};
  // For example, 40 (SDL_SCANCODE_RETURN) gives key(scan::enter) and 88 (SDL_SCANCODE_KP_ENTER)
  // gives grey(scan::enter).
  return physical_keys[static_cast<std::size_t>(sdl_scancode)];
}

}  // namespace brelvank::platform
