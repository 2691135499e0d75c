// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Key strokes as the PC keyboard sends them, spelled with the names of the
// set-1 codes, for the tests of every key source and reader.

#include <cstdint>
#include <vector>

#include "platform/pc_scan_codes.h"

namespace brelvank::testing {

namespace scan = platform::scan;
using Codes = std::vector<std::uint8_t>;

inline Codes operator+(Codes first, const Codes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// A key pressed and let go.
inline Codes stroke(std::uint8_t make) { return {make, scan::break_of(make)}; }
// A grey key pressed and let go, each code after the grey prefix.
inline Codes grey_stroke(std::uint8_t make) {
  return {scan::grey_prefix, make, scan::grey_prefix, scan::break_of(make)};
}
// Codes sent while a modifier (or any key) is held down.
inline Codes held(std::uint8_t make, const Codes& inner) {
  return Codes{make} + inner + Codes{scan::break_of(make)};
}
inline Codes with_shift(const Codes& inner) { return held(scan::left_shift, inner); }
inline Codes with_ctrl(const Codes& inner) { return held(scan::ctrl, inner); }
inline Codes with_alt(const Codes& inner) { return held(scan::alt, inner); }

}  // namespace brelvank::testing
