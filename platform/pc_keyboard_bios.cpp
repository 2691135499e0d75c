// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/pc_keyboard_bios.h"

#include "platform/pc_scan_codes.h"

namespace brelvank::platform {

namespace {

// The key words of one key in its four states, as the enhanced BIOS gives them
// through INT 16h function 10h. 0 means the combination gives no key word (the
// break word 0000h never comes from this table).
struct KeyWords {
  std::uint16_t normal;
  std::uint16_t shifted;
  std::uint16_t ctrl;
  std::uint16_t alt;
};

constexpr std::size_t table_size = scan::f12 + 1;

// Set-1 make codes without prefix, US layout. Shift keys, lock keys and the
// codes that have no key here are all zero.
constexpr std::array<KeyWords, table_size> key_table{{
    /* 00 */ {0, 0, 0, 0},
    /* 01 Esc */ {0x011B, 0x011B, 0x011B, 0x0100},
    /* 02 1 */ {0x0231, 0x0221, 0, 0x7800},
    /* 03 2 */ {0x0332, 0x0340, 0x0300, 0x7900},
    /* 04 3 */ {0x0433, 0x0423, 0, 0x7A00},
    /* 05 4 */ {0x0534, 0x0524, 0, 0x7B00},
    /* 06 5 */ {0x0635, 0x0625, 0, 0x7C00},
    /* 07 6 */ {0x0736, 0x075E, 0x071E, 0x7D00},
    /* 08 7 */ {0x0837, 0x0826, 0, 0x7E00},
    /* 09 8 */ {0x0938, 0x092A, 0, 0x7F00},
    /* 0A 9 */ {0x0A39, 0x0A28, 0, 0x8000},
    /* 0B 0 */ {0x0B30, 0x0B29, 0, 0x8100},
    /* 0C - */ {0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    /* 0D = */ {0x0D3D, 0x0D2B, 0, 0x8300},
    /* 0E Backspace */ {0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    /* 0F Tab */ {0x0F09, 0x0F00, 0x9400, 0xA500},
    /* 10 q */ {0x1071, 0x1051, 0x1011, 0x1000},
    /* 11 w */ {0x1177, 0x1157, 0x1117, 0x1100},
    /* 12 e */ {0x1265, 0x1245, 0x1205, 0x1200},
    /* 13 r */ {0x1372, 0x1352, 0x1312, 0x1300},
    /* 14 t */ {0x1474, 0x1454, 0x1414, 0x1400},
    /* 15 y */ {0x1579, 0x1559, 0x1519, 0x1500},
    /* 16 u */ {0x1675, 0x1655, 0x1615, 0x1600},
    /* 17 i */ {0x1769, 0x1749, 0x1709, 0x1700},
    /* 18 o */ {0x186F, 0x184F, 0x180F, 0x1800},
    /* 19 p */ {0x1970, 0x1950, 0x1910, 0x1900},
    /* 1A [ */ {0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
    /* 1B ] */ {0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
    /* 1C Enter */ {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    /* 1D Ctrl */ {0, 0, 0, 0},
    /* 1E a */ {0x1E61, 0x1E41, 0x1E01, 0x1E00},
    /* 1F s */ {0x1F73, 0x1F53, 0x1F13, 0x1F00},
    /* 20 d */ {0x2064, 0x2044, 0x2004, 0x2000},
    /* 21 f */ {0x2166, 0x2146, 0x2106, 0x2100},
    /* 22 g */ {0x2267, 0x2247, 0x2207, 0x2200},
    /* 23 h */ {0x2368, 0x2348, 0x2308, 0x2300},
    /* 24 j */ {0x246A, 0x244A, 0x240A, 0x2400},
    /* 25 k */ {0x256B, 0x254B, 0x250B, 0x2500},
    /* 26 l */ {0x266C, 0x264C, 0x260C, 0x2600},
    /* 27 ; */ {0x273B, 0x273A, 0, 0x2700},
    /* 28 ' */ {0x2827, 0x2822, 0, 0x2800},
    /* 29 ` */ {0x2960, 0x297E, 0, 0x2900},
    /* 2A Left Shift */ {0, 0, 0, 0},
    /* 2B \ */ {0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    /* 2C z */ {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},
    /* 2D x */ {0x2D78, 0x2D58, 0x2D18, 0x2D00},
    /* 2E c */ {0x2E63, 0x2E43, 0x2E03, 0x2E00},
    /* 2F v */ {0x2F76, 0x2F56, 0x2F16, 0x2F00},
    /* 30 b */ {0x3062, 0x3042, 0x3002, 0x3000},
    /* 31 n */ {0x316E, 0x314E, 0x310E, 0x3100},
    /* 32 m */ {0x326D, 0x324D, 0x320D, 0x3200},
    /* 33 , */ {0x332C, 0x333C, 0, 0x3300},
    /* 34 . */ {0x342E, 0x343E, 0, 0x3400},
    /* 35 / */ {0x352F, 0x353F, 0, 0x3500},
    /* 36 Right Shift */ {0, 0, 0, 0},
    /* 37 keypad * */ {0x372A, 0x372A, 0x9600, 0x3700},
    /* 38 Alt */ {0, 0, 0, 0},
    /* 39 space */ {0x3920, 0x3920, 0x3920, 0x3920},
    /* 3A CapsLock */ {0, 0, 0, 0},
    /* 3B F1 */ {0x3B00, 0x5400, 0x5E00, 0x6800},
    /* 3C F2 */ {0x3C00, 0x5500, 0x5F00, 0x6900},
    /* 3D F3 */ {0x3D00, 0x5600, 0x6000, 0x6A00},
    /* 3E F4 */ {0x3E00, 0x5700, 0x6100, 0x6B00},
    /* 3F F5 */ {0x3F00, 0x5800, 0x6200, 0x6C00},
    /* 40 F6 */ {0x4000, 0x5900, 0x6300, 0x6D00},
    /* 41 F7 */ {0x4100, 0x5A00, 0x6400, 0x6E00},
    /* 42 F8 */ {0x4200, 0x5B00, 0x6500, 0x6F00},
    /* 43 F9 */ {0x4300, 0x5C00, 0x6600, 0x7000},
    /* 44 F10 */ {0x4400, 0x5D00, 0x6700, 0x7100},
    /* 45 NumLock */ {0, 0, 0, 0},
    /* 46 ScrollLock */ {0, 0, 0, 0},
    // The keypad: "normal" is the cursor meaning, "shifted" the digit; NumLock
    // swaps them. With Alt the digits type a character (handled apart).
    /* 47 Home 7 */ {0x4700, 0x4737, 0x7700, 0},
    /* 48 Up 8 */ {0x4800, 0x4838, 0x8D00, 0},
    /* 49 PgUp 9 */ {0x4900, 0x4939, 0x8400, 0},
    /* 4A keypad - */ {0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    /* 4B Left 4 */ {0x4B00, 0x4B34, 0x7300, 0},
    /* 4C 5 */ {0x4C00, 0x4C35, 0x8F00, 0},
    /* 4D Right 6 */ {0x4D00, 0x4D36, 0x7400, 0},
    /* 4E keypad + */ {0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    /* 4F End 1 */ {0x4F00, 0x4F31, 0x7500, 0},
    /* 50 Down 2 */ {0x5000, 0x5032, 0x9100, 0},
    /* 51 PgDn 3 */ {0x5100, 0x5133, 0x7600, 0},
    /* 52 Ins 0 */ {0x5200, 0x5230, 0x9200, 0},
    /* 53 Del . */ {0x5300, 0x532E, 0x9300, 0},
    /* 54 SysRq */ {0, 0, 0, 0},
    /* 55 */ {0, 0, 0, 0},
    /* 56 the 102nd key, \ on the US layout */ {0x565C, 0x567C, 0, 0},
    /* 57 F11 */ {0x8500, 0x8700, 0x8900, 0x8B00},
    /* 58 F12 */ {0x8600, 0x8800, 0x8A00, 0x8C00},
}};

// The grey keys of the enhanced keyboard (E0h prefix). Their character code
// is E0h where the keypad twin has 00h, so a program can tell them apart.
constexpr std::array<KeyWords, table_size> grey_key_table = [] {
  std::array<KeyWords, table_size> words{};
  words[scan::enter] = {0xE00D, 0xE00D, 0xE00A, 0xA600};      // keypad Enter
  words[scan::slash] = {0xE02F, 0xE02F, 0x9500, 0xA400};      // keypad /
  words[scan::home] = {0x47E0, 0x47E0, 0x77E0, 0x9700};       // Home
  words[scan::up] = {0x48E0, 0x48E0, 0x8DE0, 0x9800};         // Up
  words[scan::page_up] = {0x49E0, 0x49E0, 0x84E0, 0x9900};    // PgUp
  words[scan::left] = {0x4BE0, 0x4BE0, 0x73E0, 0x9B00};       // Left
  words[scan::right] = {0x4DE0, 0x4DE0, 0x74E0, 0x9D00};      // Right
  words[scan::end] = {0x4FE0, 0x4FE0, 0x75E0, 0x9F00};        // End
  words[scan::down] = {0x50E0, 0x50E0, 0x91E0, 0xA000};       // Down
  words[scan::page_down] = {0x51E0, 0x51E0, 0x76E0, 0xA100};  // PgDn
  words[scan::insert] = {0x52E0, 0x52E0, 0x92E0, 0xA200};     // Insert
  words[scan::del] = {0x53E0, 0x53E0, 0x93E0, 0xA300};        // Delete
  return words;
}();

constexpr KeyWords grey_key_words(std::uint8_t code) {
  return code < table_size ? grey_key_table[code] : KeyWords{0, 0, 0, 0};
}

constexpr bool is_letter(std::uint8_t code) {
  return (code >= scan::q && code <= scan::p) || (code >= scan::a && code <= scan::l) ||
         (code >= scan::z && code <= scan::m);
}

// The digit of a keypad key, or -1 for the keypad's - and + (and other keys).
constexpr int keypad_digit(std::uint8_t code) {
  for (int digit = 0; digit < 10; ++digit) {
    if (scan::keypad_digits[digit] == code) return digit;
  }
  return -1;
}

constexpr std::uint8_t insert_held = 0x80;
constexpr std::uint8_t caps_held = 0x40;
constexpr std::uint8_t num_held = 0x20;
constexpr std::uint8_t scroll_held = 0x10;

}  // namespace

void PcKeyboardBios::handle_scan_code(std::uint8_t code) {
  if (e1_codes_left_ > 0) {
    // The Pause key. The BIOS would hold the whole machine inside the interrupt
    // until the next key; here nothing may stand still inside a key delivery,
    // so the key only passes by: no key word, no change of Ctrl or NumLock.
    --e1_codes_left_;
    return;
  }
  if (code == scan::pause_prefix) {
    e1_codes_left_ = 2;
    e0_prefix_ = false;
    return;
  }
  if (code == scan::grey_prefix) {
    e0_prefix_ = true;
    return;
  }
  const bool grey = e0_prefix_;
  e0_prefix_ = false;
  if (code == 0x00 || code == 0xFF) return;  // keyboard overrun or error
  if (scan::is_break(code)) {
    handle_break(scan::make_of(code), grey);
    return;
  }
  if (grey) {
    handle_grey_make(code);
  } else {
    handle_make(code);
  }
}

void PcKeyboardBios::update_modifier_flags() {
  shift_flags_ = static_cast<std::uint8_t>(shift_flags_ & ~(shift::ctrl | shift::alt));
  if (left_ctrl_ || right_ctrl_) shift_flags_ |= shift::ctrl;
  if (left_alt_ || right_alt_) shift_flags_ |= shift::alt;
}

void PcKeyboardBios::handle_break(std::uint8_t code, bool grey) {
  switch (code) {
    case scan::left_shift:
      // A grey key's fake shift release leaves the real Shift as it is.
      if (!grey) shift_flags_ &= static_cast<std::uint8_t>(~shift::left_shift);
      return;
    case scan::right_shift:
      if (!grey) shift_flags_ &= static_cast<std::uint8_t>(~shift::right_shift);
      return;
    case scan::ctrl:
      (grey ? right_ctrl_ : left_ctrl_) = false;
      update_modifier_flags();
      return;
    case scan::alt: {
      (grey ? right_alt_ : left_alt_) = false;
      update_modifier_flags();
      // Letting go of the last Alt ends a keypad entry with its character.
      if (left_alt_ || right_alt_) return;
      const std::uint8_t typed = alt_number_;
      alt_number_ = 0;
      if (typed != 0) put_key_word(typed);
      return;
    }
    case scan::caps_lock:
      locks_held_ &= static_cast<std::uint8_t>(~caps_held);
      return;
    case scan::num_lock:
      locks_held_ &= static_cast<std::uint8_t>(~num_held);
      return;
    case scan::scroll_lock:
      locks_held_ &= static_cast<std::uint8_t>(~scroll_held);
      return;
    case scan::insert:
      locks_held_ &= static_cast<std::uint8_t>(~insert_held);
      return;
    default:
      return;
  }
}

void PcKeyboardBios::handle_make(std::uint8_t code) {
  const bool ctrl = (shift_flags_ & shift::ctrl) != 0;
  switch (code) {
    case scan::left_shift:
      shift_flags_ |= shift::left_shift;
      return;
    case scan::right_shift:
      shift_flags_ |= shift::right_shift;
      return;
    case scan::ctrl:
      left_ctrl_ = true;
      update_modifier_flags();
      return;
    case scan::alt:
      if (!left_alt_ && !right_alt_) alt_number_ = 0;
      left_alt_ = true;
      update_modifier_flags();
      return;
    case scan::caps_lock:
      if ((locks_held_ & caps_held) == 0) shift_flags_ ^= shift::caps_lock;
      locks_held_ |= caps_held;
      return;
    case scan::num_lock:
      // Ctrl+NumLock is the Pause of the older keyboards: passed by as Pause is.
      if (ctrl) return;
      if ((locks_held_ & num_held) == 0) shift_flags_ ^= shift::num_lock;
      locks_held_ |= num_held;
      return;
    case scan::scroll_lock:
      if (ctrl) {
        // Ctrl+Break: the buffer is emptied and the break word left in it.
        flush_buffer();
        put_key_word(0x0000);
        return;
      }
      if ((locks_held_ & scroll_held) == 0) shift_flags_ ^= shift::scroll_lock;
      locks_held_ |= scroll_held;
      return;
    default:
      break;
  }
  if (code >= table_size) return;
  if (keypad_digit(code) >= 0 || code == scan::del) {
    handle_keypad_make(code);
    return;
  }
  alt_number_ = 0;
  const KeyWords& words = key_table[code];
  const bool shifted = (shift_flags_ & (shift::left_shift | shift::right_shift)) != 0;
  std::uint16_t word = 0;
  if ((shift_flags_ & shift::alt) != 0) {
    word = words.alt;
  } else if (ctrl) {
    word = words.ctrl;
  } else if (shifted != (is_letter(code) && (shift_flags_ & shift::caps_lock) != 0)) {
    // CapsLock turns Shift round for the letters only.
    word = words.shifted;
  } else {
    word = words.normal;
  }
  if (word != 0) put_key_word(word);
}

void PcKeyboardBios::handle_keypad_make(std::uint8_t code) {
  const KeyWords& words = key_table[code];
  if ((shift_flags_ & shift::alt) != 0) {
    const int digit = keypad_digit(code);
    if (digit >= 0) {
      alt_number_ = static_cast<std::uint8_t>(alt_number_ * 10 + digit);
    } else {
      alt_number_ = 0;  // Alt+Del (and Ctrl+Alt+Del, which reboots nothing here)
    }
    return;
  }
  if ((shift_flags_ & shift::ctrl) != 0) {
    put_key_word(words.ctrl);
    return;
  }
  const bool shifted = (shift_flags_ & (shift::left_shift | shift::right_shift)) != 0;
  const bool digit = shifted != ((shift_flags_ & shift::num_lock) != 0);
  if (code == scan::insert && !digit) {
    if ((locks_held_ & insert_held) == 0) shift_flags_ ^= shift::insert;
    locks_held_ |= insert_held;
  }
  put_key_word(digit ? words.shifted : words.normal);
}

void PcKeyboardBios::handle_grey_make(std::uint8_t code) {
  switch (code) {
    case scan::ctrl:
      right_ctrl_ = true;
      update_modifier_flags();
      return;
    case scan::alt:
      if (!left_alt_ && !right_alt_) alt_number_ = 0;
      right_alt_ = true;
      update_modifier_flags();
      return;
    case scan::left_shift:
    case scan::right_shift:
      return;  // fake shifts around the grey keys
    case scan::keypad_multiply:
      // PrtSc: with Ctrl a key word of its own; otherwise the print-screen
      // service, which has no counterpart here.
      if ((shift_flags_ & shift::ctrl) != 0 && (shift_flags_ & shift::alt) == 0) put_key_word(0x7200);
      return;
    case scan::scroll_lock:
      // Ctrl+Pause: the keyboard sends it as a grey ScrollLock.
      if ((shift_flags_ & shift::ctrl) != 0) {
        flush_buffer();
        put_key_word(0x0000);
      }
      return;
    default:
      break;
  }
  alt_number_ = 0;
  const KeyWords words = grey_key_words(code);
  std::uint16_t word = words.normal;
  if ((shift_flags_ & shift::alt) != 0) {
    // Ctrl+Alt+Del restarts nothing here; Alt+Del alone is a key.
    word = (shift_flags_ & shift::ctrl) != 0 && code == scan::del ? 0 : words.alt;
  } else if ((shift_flags_ & shift::ctrl) != 0) {
    word = words.ctrl;
  } else if ((shift_flags_ & (shift::left_shift | shift::right_shift)) != 0) {
    word = words.shifted;
  }
  if (code == scan::insert && (shift_flags_ & (shift::alt | shift::ctrl)) == 0) {
    if ((locks_held_ & insert_held) == 0) shift_flags_ ^= shift::insert;
    locks_held_ |= insert_held;
  }
  if (word != 0) put_key_word(word);
}

std::uint16_t PcKeyboardBios::take_key_word() {
  if (head_ == tail_) return 0;
  const std::uint16_t word = buffer_[head_];
  head_ = (head_ + 1) % buffer_.size();
  return word;
}

void PcKeyboardBios::put_key_word(std::uint16_t word) {
  const std::size_t next = (tail_ + 1) % buffer_.size();
  if (next == head_) return;  // full: the key is dropped, as the BIOS beeps and drops it
  buffer_[tail_] = word;
  tail_ = next;
}

}  // namespace brelvank::platform
