#include "platform/pc_keyboard_bios.h"

namespace brelvank::platform {

// Placeholder model: plain make codes become key words with no character.
void PcKeyboardBios::handle_scan_code(std::uint8_t code) {
  if (code == 0xE0 || code == 0xE1 || (code & 0x80) != 0) return;
  put_key_word(static_cast<std::uint16_t>(code << 8));
}

std::uint16_t PcKeyboardBios::take_key_word() {
  const std::uint16_t word = buffer_[head_];
  head_ = (head_ + 1) % buffer_.size();
  return word;
}

void PcKeyboardBios::put_key_word(std::uint16_t word) {
  const std::size_t next = (tail_ + 1) % buffer_.size();
  if (next == head_) return;  // full: the key is dropped
  buffer_[tail_] = word;
  tail_ = next;
}

}  // namespace brelvank::platform
