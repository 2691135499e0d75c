// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The platform's model of the PC BIOS keyboard handler (INT 09h) and service
// (INT 16h) of an enhanced keyboard: shift flags, key words of the US layout,
// Alt+keypad entry, Ctrl+Break leaving 0000h, and a bounded buffer that drops
// keys when full.

#include <array>
#include <cstddef>
#include <cstdint>

namespace brelvank::platform {

// Bits of the BIOS shift-flags byte at 0040:0017h.
namespace shift {
inline constexpr std::uint8_t right_shift = 0x01;
inline constexpr std::uint8_t left_shift = 0x02;
inline constexpr std::uint8_t ctrl = 0x04;
inline constexpr std::uint8_t alt = 0x08;
inline constexpr std::uint8_t scroll_lock = 0x10;
inline constexpr std::uint8_t num_lock = 0x20;
inline constexpr std::uint8_t caps_lock = 0x40;
inline constexpr std::uint8_t insert = 0x80;
}  // namespace shift

class PcKeyboardBios {
 public:
  // The BIOS ring has 16 words and keeps one free to tell full from empty.
  static constexpr std::size_t buffer_capacity = 15;

  // One code of set 1 from the keyboard: a make or break code or a prefix byte.
  void handle_scan_code(std::uint8_t code);
  std::uint8_t shift_flags() const { return shift_flags_; }

  bool key_waiting() const { return head_ != tail_; }
  // Whether one of the waiting key words passes the test, oldest first.
  template <class Test>
  bool any_key_word(Test test) const {
    for (std::size_t at = head_; at != tail_; at = (at + 1) % buffer_.size()) {
      if (test(buffer_[at])) return true;
    }
    return false;
  }
  // The oldest key word (scan code high, character low); 0 when none is waiting.
  std::uint16_t take_key_word();
  void flush_buffer() { head_ = tail_ = 0; }

 private:
  void handle_make(std::uint8_t code);
  void handle_grey_make(std::uint8_t code);
  void handle_break(std::uint8_t code, bool grey);
  void handle_keypad_make(std::uint8_t code);
  void update_modifier_flags();
  void put_key_word(std::uint16_t word);

  std::uint8_t shift_flags_ = 0;
  // Lock keys and Insert held down, so that typematic repeats do not toggle again.
  std::uint8_t locks_held_ = 0;
  bool left_ctrl_ = false;
  bool right_ctrl_ = false;
  bool left_alt_ = false;
  bool right_alt_ = false;
  bool e0_prefix_ = false;
  // Codes still to skip of the Pause key's E1h sequence.
  int e1_codes_left_ = 0;
  // The character typed so far with Alt and the keypad digits.
  std::uint8_t alt_number_ = 0;

  std::array<std::uint16_t, buffer_capacity + 1> buffer_{};
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
};

}  // namespace brelvank::platform
