// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The x87 double-extended format done in integer arithmetic, for targets whose
// long double is something else (WebAssembly's is 128 bits wide, so sums and
// quotients would round at a different place and stored singles could differ
// by double rounding). The value is held bit for bit as the x87 holds it in
// memory: a sign, a 15-bit biased exponent and a 64-bit significand with an
// explicit integer bit. Every operation rounds once, to 64 significant bits,
// to nearest with ties to even, with gradual underflow to denormals and
// overflow to infinity, as the x87 does with precision control at 64 bits and
// its exceptions masked; the number model decides which results raise errors.

#include <concepts>
#include <cstdint>

namespace brelvank {

class SoftExtended {
 public:
  constexpr SoftExtended() = default;
  // Loading a single, a double or a whole number of up to 64 bits is exact.
  SoftExtended(float value);
  SoftExtended(double value);
  template <std::integral Integer>
  SoftExtended(Integer value)
      : SoftExtended(from_whole(value < 0, value < 0 ? 0u - static_cast<std::uint64_t>(value)
                                                     : static_cast<std::uint64_t>(value))) {}
  // Exact where long double is the x87 format; rounded to 64 bits where it is
  // wider.
  SoftExtended(long double value);

  // Rounded to nearest, ties to even, with denormals and overflow to infinity.
  explicit operator float() const;
  explicit operator double() const;
  // Exact for every long double of at least 64 significant bits.
  explicit operator long double() const;

  static constexpr SoftExtended from_fields(bool negative, std::uint16_t exponent_field,
                                            std::uint64_t significand) {
    SoftExtended value;
    value.significand_ = significand;
    value.sign_and_exponent_ =
        static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | (exponent_field & 0x7FFFu));
    return value;
  }
  constexpr bool negative() const { return (sign_and_exponent_ & 0x8000u) != 0; }
  constexpr std::uint16_t exponent_field() const {
    return static_cast<std::uint16_t>(sign_and_exponent_ & 0x7FFFu);
  }
  constexpr std::uint64_t significand() const { return significand_; }

  // Numeric equality: -0 equals +0, a non-number equals nothing.
  friend bool operator==(const SoftExtended& a, const SoftExtended& b);

 private:
  static SoftExtended from_whole(bool negative, std::uint64_t magnitude);

  std::uint64_t significand_ = 0;
  std::uint16_t sign_and_exponent_ = 0;
};

enum class Ordering { below, equal, above, unordered };

// Each rounds its exact result once to the format.
SoftExtended extended_add(SoftExtended a, SoftExtended b);
SoftExtended extended_subtract(SoftExtended a, SoftExtended b);
SoftExtended extended_multiply(SoftExtended a, SoftExtended b);
SoftExtended extended_divide(SoftExtended a, SoftExtended b);
SoftExtended extended_negate(SoftExtended value);
SoftExtended extended_absolute(SoftExtended value);
Ordering extended_compare(SoftExtended a, SoftExtended b);

bool extended_is_nan(SoftExtended value);
bool extended_is_finite(SoftExtended value);

// Whole numbers, exact: toward minus infinity, and to nearest with ties to
// even (the sign of a zero result is the sign of the operand).
SoftExtended extended_floor(SoftExtended value);
SoftExtended extended_nearest_whole(SoftExtended value);
// A whole value within the 64-bit range as an integer.
std::int64_t extended_whole_to_integer(SoftExtended whole);
// Whether a whole value is odd.
bool extended_whole_is_odd(SoftExtended whole);

// value × 2^power, rounded once (only a denormal or infinite result rounds).
SoftExtended extended_scale(SoftExtended value, int power);
// log2 and 2^value, computed with some 120 bits and rounded once to the
// format: the correctly rounded result but for results within about 2^-50 of
// a unit in the last place of a rounding edge. (The x87's own are within a
// unit, and not always correctly rounded.)
SoftExtended extended_log2(SoftExtended value);
SoftExtended extended_exp2(SoftExtended value);

}  // namespace brelvank
