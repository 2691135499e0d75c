#pragma once
// The platform's model of the PC BIOS keyboard handler (INT 09h) and service
// (INT 16h): shift flags, key words of the US layout, Alt+keypad entry,
// Ctrl+Break leaving 0000h, and a bounded buffer that drops keys when full.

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
  static constexpr std::size_t buffer_capacity = 15;  // as the BIOS's 16-word ring

  void handle_scan_code(std::uint8_t code);
  std::uint8_t shift_flags() const { return shift_flags_; }

  bool key_waiting() const { return head_ != tail_; }
  std::uint16_t take_key_word();
  void flush_buffer() { head_ = tail_ = 0; }

 private:
  void put_key_word(std::uint16_t word);

  std::uint8_t shift_flags_ = 0;
  bool prefixed_ = false;
  std::array<std::uint16_t, buffer_capacity + 1> buffer_{};
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
};

}  // namespace brelvank::platform
