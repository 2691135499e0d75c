// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The text form of a number, as the palette list file and the built-in list
// write it.

#include <cstddef>
#include <string_view>

#include "services/number_model.h"

namespace brelvank {

struct ScannedNumber {
  Single value = 0;
  // Characters of the text that the number (with leading blanks and its type
  // character) took; what follows is left to the caller.
  std::size_t length = 0;
};

// Interprets the number at the start of text: &H/&O/& whole numbers in 16 or
// 32 bits two's complement, or a decimal number in which blanks do not count,
// then an optional type character. A text without a number gives 0. Raises 13
// for a % or & type character the number does not allow, 6 for a number
// beyond the double or the single range (and for a & number of more than 32
// bits).
ScannedNumber scan_number(std::string_view text);

}  // namespace brelvank
