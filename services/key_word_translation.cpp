#include "services/key_word_translation.h"

namespace brelvank {

bool extended_key_delivered(std::uint8_t s) {
  // NUL (Ctrl+2), Shift+Tab and Alt+Q..P, Alt+A..L, Alt+Z..M, F1..F10, Home,
  // Up, PgUp, Left, Right, and End up to Alt+F12.
  return s == 0x03 || (s >= 0x0F && s <= 0x19) || (s >= 0x1E && s <= 0x26) || (s >= 0x2C && s <= 0x32) ||
         (s >= 0x3B && s <= 0x44) || (s >= 0x47 && s <= 0x49) || s == 0x4B || s == 0x4D ||
         (s >= 0x4F && s <= 0x8C);
}

TranslatedKeyWord translate_key_word(std::uint16_t key_word, bool enhanced) {
  const auto character = static_cast<std::uint8_t>(key_word & 0xFF);
  const auto scan_code = static_cast<std::uint8_t>(key_word >> 8);
  const bool marks_extended = character == 0 || (enhanced && (character == 0xE0 || character == 0xF0));
  if (!marks_extended) {
    // 253 never reaches the program.
    if (character == 0xFD) return {KeyWordKind::discarded, 0};
    return {KeyWordKind::character, character};
  }
  if (key_word == 0) return {KeyWordKind::break_word, 0};
  if (extended_key_delivered(scan_code)) return {KeyWordKind::extended_key, scan_code};
  return {KeyWordKind::discarded, 0};
}

}  // namespace brelvank
