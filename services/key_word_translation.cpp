// SPDX-License-Identifier: GPL-2.0-or-later
#include "services/key_word_translation.h"

#include "platform/pc_scan_codes.h"

namespace brelvank {

namespace scan = platform::scan;

// The highest scan code of an extended key word: Alt+F12's.
constexpr std::uint8_t alt_f12_word_code = 0x8C;

bool extended_key_delivered(std::uint8_t s) {
  // NUL (Ctrl+2), Shift+Tab and Alt+Q..P, Alt+A..L, Alt+Z..M, F1..F10, Home,
  // Up, PgUp, Left, Right, and End up to Alt+F12.
  return s == scan::digit_2 || (s >= scan::tab && s <= scan::p) || (s >= scan::a && s <= scan::l) ||
         (s >= scan::z && s <= scan::m) || (s >= scan::f1 && s <= scan::f10) ||
         (s >= scan::home && s <= scan::page_up) || s == scan::left || s == scan::right ||
         (s >= scan::end && s <= alt_f12_word_code);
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
