// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The pieces of the software extended format that its operations share: the
// fields, the unpacked form and the one rounding step.

#include <cstdint>

#include "services/soft_extended.h"

namespace brelvank::soft_extended_parts {

inline constexpr int bias = 16383;
inline constexpr std::uint16_t special_field = 0x7FFF;
inline constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;
// The x87's default non-number, which its invalid operations deliver.
inline constexpr std::uint64_t indefinite_significand = 0xC000'0000'0000'0000u;

enum class Kind { zero, finite, infinity, nan };
Kind kind_of(SoftExtended x);

SoftExtended zero(bool negative);
SoftExtended infinity(bool negative);
SoftExtended indefinite();
SoftExtended quieted(SoftExtended nan);
SoftExtended negated(SoftExtended x);

// A finite non-zero value as significand × 2^(exponent − 63), the significand
// shifted until its top bit is set (so denormals get exponents below −16382).
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
};
Unpacked unpack(SoftExtended x);

// Shifts the 128 bits high:low right, folding every bit shifted out into the
// lowest bit so that rounding still sees that something was there.
void shift_right_jamming(std::uint64_t& high, std::uint64_t& low, int shift);

// Rounds (significand + rest / 2^64) × 2^(exponent − 63), the significand's
// top bit set, to the format: to nearest, ties to even, at the 64th bit, or
// at the fixed place of the denormals below the normal range.
SoftExtended round_and_pack(bool negative, int exponent, std::uint64_t significand, std::uint64_t rest);

struct Product {
  std::uint64_t high;
  std::uint64_t low;
};
Product multiply_64(std::uint64_t a, std::uint64_t b);

}  // namespace brelvank::soft_extended_parts
