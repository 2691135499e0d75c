// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the keyboard reads make of one key word (character code low, scan
// code high): a plain character, a delivered extended key, the break word
// (0000h, left by Ctrl+Break), or nothing.

#include <cstdint>

namespace brelvank {

enum class KeyWordKind { character, extended_key, break_word, discarded };

struct TranslatedKeyWord {
  KeyWordKind kind;
  // The character for a plain character, the scan code for an extended key.
  std::uint8_t byte;
};

// Whether the reads deliver the extended key with this scan code.
bool extended_key_delivered(std::uint8_t scan_code);

// On an enhanced keyboard E0h and F0h as character codes also mark extended
// keys (the grey keys), so the characters 224 and 240 cannot be typed.
TranslatedKeyWord translate_key_word(std::uint16_t key_word, bool enhanced);

}  // namespace brelvank
