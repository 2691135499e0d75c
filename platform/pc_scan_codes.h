// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The codes of set 1 that a PC keyboard sends, by the key's name: every key
// source, the keyboard model and the traps speak this one vocabulary.
//
// A key sends its make code when pressed and its break code (the make code
// with the top bit set) when let go. The grey keys of the enhanced keyboard
// send the make code of their keypad or main-block twin after the grey prefix.

#include <cstdint>

namespace brelvank::platform {

namespace scan {

inline constexpr std::uint8_t grey_prefix = 0xE0;
inline constexpr std::uint8_t pause_prefix = 0xE1;
inline constexpr std::uint8_t break_bit = 0x80;

inline constexpr std::uint8_t escape = 0x01;
inline constexpr std::uint8_t digit_1 = 0x02;
inline constexpr std::uint8_t digit_2 = 0x03;
inline constexpr std::uint8_t digit_3 = 0x04;
inline constexpr std::uint8_t digit_4 = 0x05;
inline constexpr std::uint8_t digit_5 = 0x06;
inline constexpr std::uint8_t digit_6 = 0x07;
inline constexpr std::uint8_t digit_7 = 0x08;
inline constexpr std::uint8_t digit_8 = 0x09;
inline constexpr std::uint8_t digit_9 = 0x0A;
inline constexpr std::uint8_t digit_0 = 0x0B;
inline constexpr std::uint8_t minus = 0x0C;
inline constexpr std::uint8_t equals = 0x0D;
inline constexpr std::uint8_t backspace = 0x0E;
inline constexpr std::uint8_t tab = 0x0F;
inline constexpr std::uint8_t q = 0x10;
inline constexpr std::uint8_t w = 0x11;
inline constexpr std::uint8_t e = 0x12;
inline constexpr std::uint8_t r = 0x13;
inline constexpr std::uint8_t t = 0x14;
inline constexpr std::uint8_t y = 0x15;
inline constexpr std::uint8_t u = 0x16;
inline constexpr std::uint8_t i = 0x17;
inline constexpr std::uint8_t o = 0x18;
inline constexpr std::uint8_t p = 0x19;
inline constexpr std::uint8_t left_bracket = 0x1A;
inline constexpr std::uint8_t right_bracket = 0x1B;
inline constexpr std::uint8_t enter = 0x1C;  // grey: the keypad's Enter
inline constexpr std::uint8_t ctrl = 0x1D;   // grey: the right Ctrl
inline constexpr std::uint8_t a = 0x1E;
inline constexpr std::uint8_t s = 0x1F;
inline constexpr std::uint8_t d = 0x20;
inline constexpr std::uint8_t f = 0x21;
inline constexpr std::uint8_t g = 0x22;
inline constexpr std::uint8_t h = 0x23;
inline constexpr std::uint8_t j = 0x24;
inline constexpr std::uint8_t k = 0x25;
inline constexpr std::uint8_t l = 0x26;
inline constexpr std::uint8_t semicolon = 0x27;
inline constexpr std::uint8_t apostrophe = 0x28;
inline constexpr std::uint8_t grave = 0x29;
inline constexpr std::uint8_t left_shift = 0x2A;  // grey: the fake Shift around grey keys
inline constexpr std::uint8_t backslash = 0x2B;
inline constexpr std::uint8_t z = 0x2C;
inline constexpr std::uint8_t x = 0x2D;
inline constexpr std::uint8_t c = 0x2E;
inline constexpr std::uint8_t v = 0x2F;
inline constexpr std::uint8_t b = 0x30;
inline constexpr std::uint8_t n = 0x31;
inline constexpr std::uint8_t m = 0x32;
inline constexpr std::uint8_t comma = 0x33;
inline constexpr std::uint8_t period = 0x34;
inline constexpr std::uint8_t slash = 0x35;  // grey: the keypad's /
inline constexpr std::uint8_t right_shift = 0x36;
inline constexpr std::uint8_t keypad_multiply = 0x37;  // grey: PrtSc
inline constexpr std::uint8_t alt = 0x38;              // grey: the right Alt
inline constexpr std::uint8_t space = 0x39;
inline constexpr std::uint8_t caps_lock = 0x3A;
inline constexpr std::uint8_t f1 = 0x3B;
inline constexpr std::uint8_t f2 = 0x3C;
inline constexpr std::uint8_t f3 = 0x3D;
inline constexpr std::uint8_t f4 = 0x3E;
inline constexpr std::uint8_t f5 = 0x3F;
inline constexpr std::uint8_t f6 = 0x40;
inline constexpr std::uint8_t f7 = 0x41;
inline constexpr std::uint8_t f8 = 0x42;
inline constexpr std::uint8_t f9 = 0x43;
inline constexpr std::uint8_t f10 = 0x44;
inline constexpr std::uint8_t num_lock = 0x45;
inline constexpr std::uint8_t scroll_lock = 0x46;  // grey, with Ctrl: Break
// The keypad, by its cursor meaning and its digit; grey: the cursor block.
inline constexpr std::uint8_t home = 0x47;
inline constexpr std::uint8_t keypad_7 = home;
inline constexpr std::uint8_t up = 0x48;
inline constexpr std::uint8_t keypad_8 = up;
inline constexpr std::uint8_t page_up = 0x49;
inline constexpr std::uint8_t keypad_9 = page_up;
inline constexpr std::uint8_t keypad_minus = 0x4A;
inline constexpr std::uint8_t left = 0x4B;
inline constexpr std::uint8_t keypad_4 = left;
inline constexpr std::uint8_t keypad_5 = 0x4C;
inline constexpr std::uint8_t right = 0x4D;
inline constexpr std::uint8_t keypad_6 = right;
inline constexpr std::uint8_t keypad_plus = 0x4E;
inline constexpr std::uint8_t end = 0x4F;
inline constexpr std::uint8_t keypad_1 = end;
inline constexpr std::uint8_t down = 0x50;
inline constexpr std::uint8_t keypad_2 = down;
inline constexpr std::uint8_t page_down = 0x51;
inline constexpr std::uint8_t keypad_3 = page_down;
inline constexpr std::uint8_t insert = 0x52;
inline constexpr std::uint8_t keypad_0 = insert;
inline constexpr std::uint8_t del = 0x53;
inline constexpr std::uint8_t keypad_period = del;
inline constexpr std::uint8_t sys_req = 0x54;    // Alt+PrtSc
inline constexpr std::uint8_t iso_extra = 0x56;  // the 102nd key of ISO keyboards
inline constexpr std::uint8_t f11 = 0x57;
inline constexpr std::uint8_t f12 = 0x58;
// Grey only.
inline constexpr std::uint8_t left_gui = 0x5B;
inline constexpr std::uint8_t right_gui = 0x5C;
inline constexpr std::uint8_t application = 0x5D;

constexpr std::uint8_t break_of(std::uint8_t make) { return static_cast<std::uint8_t>(make | break_bit); }
constexpr std::uint8_t make_of(std::uint8_t code) { return static_cast<std::uint8_t>(code & ~break_bit); }
constexpr bool is_break(std::uint8_t code) { return (code & break_bit) != 0; }
constexpr bool is_prefix(std::uint8_t code) { return code == grey_prefix || code == pause_prefix; }

// The keypad's digit keys, by digit.
inline constexpr std::uint8_t keypad_digits[10] = {keypad_0, keypad_1, keypad_2, keypad_3, keypad_4,
                                                   keypad_5, keypad_6, keypad_7, keypad_8, keypad_9};

}  // namespace scan

// A key of the PC keyboard: its make code (0: no key) and whether it is one
// of the grey keys sent with the grey prefix.
struct PcKey {
  std::uint8_t code = 0;
  bool grey = false;
  friend bool operator==(const PcKey&, const PcKey&) = default;
};

}  // namespace brelvank::platform
