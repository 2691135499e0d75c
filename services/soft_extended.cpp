// SPDX-License-Identifier: GPL-2.0-or-later
#include "services/soft_extended.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "services/soft_extended_parts.h"

namespace brelvank {

namespace soft_extended_parts {

// Zero is told by the significand alone, so a denormal (exponent field 0, significand not 0)
// counts as finite. With the special exponent field, the integer bit is ignored and any other set
// bit makes a NaN.
Kind kind_of(SoftExtended x) {
  if (x.exponent_field() == special_field) {
    return (x.significand() & ~integer_bit) == 0 ? Kind::infinity : Kind::nan;
  }
  return x.significand() == 0 ? Kind::zero : Kind::finite;
}

SoftExtended zero(bool negative) { return SoftExtended::from_fields(negative, 0, 0); }
SoftExtended infinity(bool negative) {
  return SoftExtended::from_fields(negative, special_field, integer_bit);
}
// The result of the invalid operations below, such as infinity minus infinity or 0 / 0: a quiet
// NaN with the sign bit set.
SoftExtended indefinite() { return SoftExtended::from_fields(true, special_field, indefinite_significand); }
// Sets the bit just below the integer bit, which marks a NaN as quiet; sign and the other payload
// bits stay, so a NaN operand can be traced through a calculation.
SoftExtended quieted(SoftExtended nan) {
  return SoftExtended::from_fields(nan.negative(), special_field, nan.significand() | (integer_bit >> 1));
}
SoftExtended negated(SoftExtended x) {
  return SoftExtended::from_fields(!x.negative(), x.exponent_field(), x.significand());
}

// Splits a finite value so that it equals significand × 2^(exponent − 63) with the top bit set.
// The value must not be zero: the count of leading zeros would be 64, and a shift by 64 is
// undefined. Callers sort out the other kinds first.
Unpacked unpack(SoftExtended x) {
  // Field 0 has the same scale as field 1. Denormals differ only in lacking the integer bit, which
  // the shift below makes up for by lowering the exponent.
  const int field = x.exponent_field();
  int exponent = (field == 0 ? 1 : field) - bias;
  std::uint64_t significand = x.significand();
  const int shift = std::countl_zero(significand);
  significand <<= shift;
  exponent -= shift;
  return {x.negative(), exponent, significand};
}

// Shifts the 128-bit number high:low to the right and ORs any lost one bits into the lowest bit.
// That sticky bit keeps "just above half" apart from "exactly half" when the result is rounded
// later.
void shift_right_jamming(std::uint64_t& high, std::uint64_t& low, int shift) {
  if (shift <= 0) return;
  if (shift >= 128) {
    low = (high | low) != 0 ? 1 : 0;
    high = 0;
  } else if (shift >= 64) {
    const int inner = shift - 64;
    // For a shift of exactly 64, inner is 0 and high << 64 would be undefined, so that case is
    // tested first; high then moves into low whole.
    const bool lost = low != 0 || (inner > 0 && (high << (64 - inner)) != 0);
    low = (inner == 0 ? high : high >> inner) | (lost ? 1 : 0);
    high = 0;
  } else {
    const bool lost = (low << (64 - shift)) != 0;
    low = (low >> shift) | (high << (64 - shift)) | (lost ? 1 : 0);
    high >>= shift;
  }
}

// Rounds significand plus rest, a fraction in units of 2^-64 of the last place, to nearest with
// ties to even. The significand must come with its top bit set. Each result should be rounded here
// once only, since a second rounding could turn a near-tie the wrong way.
SoftExtended round_and_pack(bool negative, int exponent, std::uint64_t significand, std::uint64_t rest) {
  int field = exponent + bias;
  // Below the normal range the last bit's place is fixed, so the significand moves right before
  // rounding. A field of 0 already needs a shift by 1, because field 0 is scaled like field 1.
  if (field <= 0) {
    shift_right_jamming(significand, rest, 1 - field);
    field = 0;
  }
  const bool round_up = rest > integer_bit || (rest == integer_bit && (significand & 1) != 0);
  if (round_up) {
    ++significand;
    // The carry ran out of the top: all ones plus 1 wraps to 0, which stands for 2^64, so the
    // significand becomes 2^63 and the exponent goes up by one.
    if (significand == 0) {
      significand = integer_bit;
      ++field;
    } else if (field == 0 && significand == integer_bit) {
      // A denormal rounded up into the integer bit is now the smallest normal number, whose field
      // is 1.
      field = 1;
    }
  }
  // Tested after rounding, since the carry above can itself push the largest finite exponent into
  // the special field.
  if (field >= special_field) return infinity(negative);
  return SoftExtended::from_fields(negative, static_cast<std::uint16_t>(field), significand);
}

// The full 128-bit product, put together from four 32 × 32 bit products.
Product multiply_64(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_low = a & 0xFFFF'FFFFu, a_high = a >> 32;
  const std::uint64_t b_low = b & 0xFFFF'FFFFu, b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t high_high = a_high * b_high;
  // Sums three values below 2^32, so it cannot overflow 64 bits; its upper half is the carry into
  // the high word.
  const std::uint64_t middle = (low_low >> 32) + (low_high & 0xFFFF'FFFFu) + (high_low & 0xFFFF'FFFFu);
  return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
          (middle << 32) | (low_low & 0xFFFF'FFFFu)};
}

}  // namespace soft_extended_parts

using namespace soft_extended_parts;

namespace {

// Whether long double is the x87 format, laid out as the x87 stores it.
#if defined(__x86_64__) || defined(__i386__)
constexpr bool long_double_is_x87 = std::numeric_limits<long double>::digits == 64;
#else
constexpr bool long_double_is_x87 = false;
#endif

// std::bit_cast is missing from some of the standard libraries this builds
// with.
template <typename To, typename From>
To copy_bits(From from) {
  static_assert(sizeof(To) == sizeof(From));
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

// The correctly rounded value of significand × 2^(exponent − 63); the
// significand need not be normalised but must not be 0.
SoftExtended from_scaled(bool negative, int exponent, std::uint64_t significand, std::uint64_t rest = 0) {
  const int shift = std::countl_zero(significand);
  // The guard is needed: with no shift, rest >> 64 would be undefined.
  if (shift > 0) {
    significand = (significand << shift) | (rest >> (64 - shift));
    rest <<= shift;
  }
  return round_and_pack(negative, exponent - shift, significand, rest);
}

// An IEEE binary format of the given widths, rounded to nearest from the
// extended value, with denormals and overflow to infinity.
template <typename Bits, int precision, int exponent_bits>
Bits narrow(SoftExtended x) {
  constexpr int fraction_bits = precision - 1;
  constexpr int narrow_bias = (1 << (exponent_bits - 1)) - 1;
  constexpr Bits exponent_mask = static_cast<Bits>((Bits{1} << exponent_bits) - 1) << fraction_bits;
  const Bits sign = x.negative() ? static_cast<Bits>(Bits{1} << (fraction_bits + exponent_bits)) : 0;
  switch (kind_of(x)) {
    case Kind::zero:
      return sign;
    case Kind::infinity:
      return sign | exponent_mask;
    case Kind::nan:
      // Sets the quiet bit, then fills the bits below it with the top of the payload. The shift by
      // 2 drops the integer bit and the extended quiet bit.
      return sign | exponent_mask | static_cast<Bits>(Bits{1} << (fraction_bits - 1)) |
             static_cast<Bits>((x.significand() << 2) >> (65 - fraction_bits));
    case Kind::finite:
      break;
  }
  const Unpacked u = unpack(x);
  // Bits dropped from the 64-bit significand: more below the normal range,
  // where the place of the last bit stays fixed.
  const bool below_normal = u.exponent < 1 - narrow_bias;
  int shift = 64 - precision;
  // Each step below the smallest normal exponent costs one more bit. For a float, exponent −149
  // gives 40 + 23 = 63, which keeps a single bit: the smallest denormal.
  if (below_normal) shift += 1 - narrow_bias - u.exponent;
  if (shift > 64) return sign;  // below half the smallest denormal
  std::uint64_t kept = shift == 64 ? 0 : u.significand >> shift;
  // The dropped bits, moved to the top so that integer_bit is exactly half. For 1 + 2^-24 as a
  // float, rest is exactly half and kept is even, so the result is 1.
  const std::uint64_t rest = shift == 64 ? u.significand : u.significand << (64 - shift);
  if (rest > integer_bit || (rest == integer_bit && (kept & 1) != 0)) ++kept;
  // A denormal rounded up into the integer bit is the smallest normal, as its
  // bits already say.
  if (below_normal) return sign | static_cast<Bits>(kept);
  int exponent = u.exponent;
  // Rounding carried into one bit too many, as when 0xFFFFFF becomes 0x1000000 for a float;
  // halving loses nothing because the low bit is 0.
  if (kept >> precision != 0) {
    kept >>= 1;
    ++exponent;
  }
  if (exponent > narrow_bias) return sign | exponent_mask;
  const auto field = static_cast<Bits>(exponent + narrow_bias);
  return sign | static_cast<Bits>(field << fraction_bits) |
         static_cast<Bits>(kept & ((std::uint64_t{1} << fraction_bits) - 1));
}

template <typename Bits, int precision, int exponent_bits>
SoftExtended widen(Bits bits) {
  constexpr int fraction_bits = precision - 1;
  constexpr int narrow_bias = (1 << (exponent_bits - 1)) - 1;
  const bool negative = (bits >> (fraction_bits + exponent_bits)) != 0;
  const int field = static_cast<int>((bits >> fraction_bits) & ((Bits{1} << exponent_bits) - 1));
  const std::uint64_t fraction = bits & ((Bits{1} << fraction_bits) - 1);
  if (field == (1 << exponent_bits) - 1) {
    if (fraction == 0) return infinity(negative);
    return SoftExtended::from_fields(negative, special_field,
                                     integer_bit | (integer_bit >> 1) | (fraction << (63 - fraction_bits)));
  }
  if (field == 0) {
    if (fraction == 0) return zero(negative);
    // A denormal has no hidden bit and the scale of field 1. The smallest float passes exponent
    // −86 and significand 1, and normalising by 63 places gives 2^-149.
    return from_scaled(negative, 1 - narrow_bias - fraction_bits + 63, fraction);
  }
  // Puts the hidden bit back. 1.0f passes exponent 40 and significand 2^23; normalising by 40
  // places gives exponent 0. Each float and double fits the wider format, so nothing is rounded.
  return from_scaled(negative, field - narrow_bias - fraction_bits + 63,
                     fraction | (std::uint64_t{1} << fraction_bits));
}

// Adds two finite non-zero values. The one of larger magnitude gives the result its sign, and the
// other is shifted to its exponent with the lost bits jammed.
SoftExtended add_magnitudes_or_differences(SoftExtended a, SoftExtended b) {
  Unpacked larger = unpack(a);
  Unpacked smaller = unpack(b);
  if (larger.exponent < smaller.exponent ||
      (larger.exponent == smaller.exponent && larger.significand < smaller.significand)) {
    std::swap(larger, smaller);
  }
  std::uint64_t high = smaller.significand;
  std::uint64_t low = 0;
  shift_right_jamming(high, low, larger.exponent - smaller.exponent);
  int exponent = larger.exponent;
  if (larger.negative == smaller.negative) {
    std::uint64_t sum = larger.significand + high;
    // The unsigned sum wrapped, so its 65th bit is put back after a shift by one. The bit leaving
    // low is ORed back to stay sticky.
    if (sum < high) {
      low = (low >> 1) | (sum << 63) | (low & 1);
      sum = (sum >> 1) | integer_bit;
      ++exponent;
    }
    return round_and_pack(larger.negative, exponent, sum, low);
  }
  // The jammed bit stands for the bits below, so the difference stays odd
  // where they were not all zero and rounds as the exact one would.
  const std::uint64_t difference_low = 0 - low;
  const std::uint64_t difference = larger.significand - high - (low != 0 ? 1 : 0);
  // Exact cancellation gives +0 whatever the signs, as round to nearest requires.
  if (difference == 0 && difference_low == 0) return zero(false);
  // Only the low word is left, so it becomes the significand 64 places down. Example: 1 − (1 −
  // 2^-64) leaves difference 0 and difference_low 2^63, which gives 2^-64.
  if (difference == 0) return from_scaled(larger.negative, exponent - 64, difference_low);
  return from_scaled(larger.negative, exponent, difference, difference_low);
}

}  // namespace

// Exponent 63 gives the last bit the weight 1. Magnitude 5 is normalised by 61 places to exponent
// 2. Zero drops the sign.
SoftExtended SoftExtended::from_whole(bool negative, std::uint64_t magnitude) {
  if (magnitude == 0) return zero(false);
  return from_scaled(negative, 63, magnitude);
}

SoftExtended::SoftExtended(float value)
    : SoftExtended(widen<std::uint32_t, 24, 8>(copy_bits<std::uint32_t>(value))) {}

SoftExtended::SoftExtended(double value)
    : SoftExtended(widen<std::uint64_t, 53, 11>(copy_bits<std::uint64_t>(value))) {}

SoftExtended::SoftExtended(long double value) {
  if constexpr (long_double_is_x87) {
    // The x87 memory format: the significand, then sign and exponent.
    unsigned char bytes[sizeof(long double)];
    // Only the first 10 bytes carry the value; the rest of a long double is padding with
    // unspecified contents.
    std::memcpy(bytes, &value, sizeof bytes);
    std::memcpy(&significand_, bytes, 8);
    std::memcpy(&sign_and_exponent_, bytes + 8, 2);
  } else {
    static_assert(std::numeric_limits<long double>::digits >= 64, "long double narrower than extended");
    const bool negative = std::signbit(value);
    if (std::isnan(value)) {
      *this = indefinite();
    } else if (std::isinf(value)) {
      *this = infinity(negative);
    } else if (value == 0) {
      *this = zero(negative);
    } else {
      int exponent = 0;
      // frexp returns a fraction in [0.5, 1), so top lies in [2^63, 2^64) and its whole part has
      // the integer bit set. As the format counts from [1, 2), the exponent passed on is one less.
      const long double top = std::ldexp(std::fabs(std::frexp(value, &exponent)), 64);
      const long double whole = std::floor(top);
      const long double below = std::ldexp(top - whole, 64);
      const long double below_whole = std::floor(below);
      // The next 64 bits, with anything still lower jammed into the last one, so the value is
      // rounded only once.
      const auto rest = static_cast<std::uint64_t>(below_whole) | (below != below_whole ? 1u : 0u);
      *this = round_and_pack(negative, exponent - 1, static_cast<std::uint64_t>(whole), rest);
    }
  }
}

SoftExtended::operator float() const { return copy_bits<float>(narrow<std::uint32_t, 24, 8>(*this)); }

SoftExtended::operator double() const { return copy_bits<double>(narrow<std::uint64_t, 53, 11>(*this)); }

SoftExtended::operator long double() const {
  if constexpr (long_double_is_x87) {
    long double value = 0;
    // Zeroed so that the padding bytes are defined when the whole array is copied.
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand_, 8);
    std::memcpy(bytes + 8, &sign_and_exponent_, 2);
    std::memcpy(&value, bytes, sizeof bytes);
    return value;
  } else {
    switch (kind_of(*this)) {
      case Kind::zero:
        return negative() ? -0.0L : 0.0L;
      case Kind::infinity:
        return negative() ? -std::numeric_limits<long double>::infinity()
                          : std::numeric_limits<long double>::infinity();
      case Kind::nan:
        return std::numeric_limits<long double>::quiet_NaN();
      case Kind::finite:
        break;
    }
    const Unpacked u = unpack(*this);
    const long double magnitude = std::ldexp(static_cast<long double>(u.significand), u.exponent - 63);
    return u.negative ? -magnitude : magnitude;
  }
}

// A NaN is unordered and so unequal even to itself, while +0 and −0 are equal.
bool operator==(const SoftExtended& a, const SoftExtended& b) {
  return extended_compare(a, b) == Ordering::equal;
}

bool extended_is_nan(SoftExtended value) { return kind_of(value) == Kind::nan; }

bool extended_is_finite(SoftExtended value) {
  const Kind kind = kind_of(value);
  return kind == Kind::zero || kind == Kind::finite;
}

SoftExtended extended_negate(SoftExtended value) { return negated(value); }

SoftExtended extended_absolute(SoftExtended value) {
  return SoftExtended::from_fields(false, value.exponent_field(), value.significand());
}

// Settles NaN, infinity and zero first, since unpack must not see them. If both operands are NaN,
// the first one is passed on.
SoftExtended extended_add(SoftExtended a, SoftExtended b) {
  const Kind ka = kind_of(a), kb = kind_of(b);
  if (ka == Kind::nan) return quieted(a);
  if (kb == Kind::nan) return quieted(b);
  if (ka == Kind::infinity) return kb == Kind::infinity && a.negative() != b.negative() ? indefinite() : a;
  if (kb == Kind::infinity) return b;
  if (ka == Kind::zero) return kb == Kind::zero ? zero(a.negative() && b.negative()) : b;
  if (kb == Kind::zero) return a;
  return add_magnitudes_or_differences(a, b);
}

SoftExtended extended_subtract(SoftExtended a, SoftExtended b) {
  // A NaN subtrahend is not negated, so its sign reaches the result unchanged.
  if (extended_is_nan(b)) return extended_add(a, b);
  return extended_add(a, negated(b));
}

SoftExtended extended_multiply(SoftExtended a, SoftExtended b) {
  const Kind ka = kind_of(a), kb = kind_of(b);
  if (ka == Kind::nan) return quieted(a);
  if (kb == Kind::nan) return quieted(b);
  const bool negative = a.negative() != b.negative();
  if (ka == Kind::infinity || kb == Kind::infinity) {
    return ka == Kind::zero || kb == Kind::zero ? indefinite() : infinity(negative);
  }
  if (ka == Kind::zero || kb == Kind::zero) return zero(negative);
  const Unpacked ua = unpack(a), ub = unpack(b);
  Product p = multiply_64(ua.significand, ub.significand);
  // The product of two significands lies in [2^126, 2^128). One more in the exponent suits the
  // upper half of that range; the lower half is shifted up and the one taken back. 1.5 × 1.5 keeps
  // exponent 1, while 1 × 1 returns to 0.
  int exponent = ua.exponent + ub.exponent + 1;
  if ((p.high & integer_bit) == 0) {
    p.high = (p.high << 1) | (p.low >> 63);
    p.low <<= 1;
    --exponent;
  }
  return round_and_pack(negative, exponent, p.high, p.low);
}

// Long division, one quotient bit per pass, after the special kinds are settled. For 1 / 3 the
// exponent is −2 and the quotient 0xAAAAAAAAAAAAAAAA; the rest is above half, so it rounds up to
// end in AB.
SoftExtended extended_divide(SoftExtended a, SoftExtended b) {
  const Kind ka = kind_of(a), kb = kind_of(b);
  if (ka == Kind::nan) return quieted(a);
  if (kb == Kind::nan) return quieted(b);
  const bool negative = a.negative() != b.negative();
  if (ka == Kind::infinity) return kb == Kind::infinity ? indefinite() : infinity(negative);
  if (kb == Kind::infinity) return zero(negative);
  if (kb == Kind::zero) return ka == Kind::zero ? indefinite() : infinity(negative);
  if (ka == Kind::zero) return zero(negative);
  const Unpacked ua = unpack(a), ub = unpack(b);
  const std::uint64_t divisor = ub.significand;
  int exponent = ua.exponent - ub.exponent;
  // The remainder has 65 bits: carry and remainder. It starts in
  // [divisor, 2 × divisor), so every quotient starts with its integer bit.
  std::uint64_t remainder = ua.significand;
  bool carry = false;
  if (remainder < divisor) {
    carry = (remainder >> 63) != 0;
    remainder <<= 1;
    --exponent;
  }
  std::uint64_t quotient = 0;
  for (int bit = 0; bit < 64; ++bit) {
    quotient <<= 1;
    if (carry || remainder >= divisor) {
      // With carry set this wraps modulo 2^64, yet gives the right remainder, as the true
      // difference is below the divisor.
      remainder -= divisor;
      quotient |= 1;
    }
    carry = (remainder >> 63) != 0;
    remainder <<= 1;
  }
  std::uint64_t rest = 0;
  // The remainder was doubled after the last bit, so reaching the divisor means the rest is at
  // least half. A remainder still left sets the sticky bit, telling above half from a tie.
  if (carry || remainder >= divisor) {
    remainder -= divisor;
    carry = false;
    rest = integer_bit;
  }
  if (remainder != 0) rest |= 1;
  return round_and_pack(negative, exponent, quotient, rest);
}

Ordering extended_compare(SoftExtended a, SoftExtended b) {
  const Kind ka = kind_of(a), kb = kind_of(b);
  if (ka == Kind::nan || kb == Kind::nan) return Ordering::unordered;
  if (ka == Kind::zero && kb == Kind::zero) return Ordering::equal;
  if (a.negative() != b.negative()) {
    if (ka == Kind::zero) return b.negative() ? Ordering::above : Ordering::below;
    if (kb == Kind::zero) return a.negative() ? Ordering::below : Ordering::above;
    return a.negative() ? Ordering::below : Ordering::above;
  }
  // Same sign: the fields order the magnitudes (a zero has both fields 0).
  const bool negative = ka == Kind::zero ? b.negative() : a.negative();
  const auto key = [](SoftExtended x) { return std::pair{x.exponent_field(), x.significand()}; };
  if (key(a) == key(b)) return Ordering::equal;
  const bool a_smaller = key(a) < key(b);
  // For negative values the larger magnitude is the lower number: with −2 and −1, a_smaller is
  // false and negative is true, giving below.
  return a_smaller != negative ? Ordering::below : Ordering::above;
}

namespace {

enum class WholeRounding { floor, nearest_even };

SoftExtended to_whole(SoftExtended value, WholeRounding rounding) {
  const Kind kind = kind_of(value);
  if (kind == Kind::nan) return quieted(value);
  if (kind != Kind::finite) return value;
  const Unpacked u = unpack(value);
  // From 2^63 up the last significand bit is worth at least 1, so there is no fraction to remove.
  // This also keeps fraction_bits below at 1 or more.
  if (u.exponent >= 63) return value;
  const SoftExtended one = SoftExtended::from_fields(u.negative, bias, integer_bit);
  if (u.exponent < 0) {
    if (rounding == WholeRounding::floor) return u.negative ? one : zero(false);
    // Exponent −1 covers [0.5, 1) and a bare integer bit there is exactly 0.5, a tie that goes to
    // the even 0. The zero keeps its sign, so −0.3 gives −0.
    const bool above_half = u.exponent == -1 && u.significand != integer_bit;
    return above_half ? one : zero(u.negative);
  }
  const int fraction_bits = 63 - u.exponent;
  const std::uint64_t unit = std::uint64_t{1} << fraction_bits;
  const std::uint64_t fraction = u.significand & (unit - 1);
  std::uint64_t whole = u.significand - fraction;
  bool up = false;
  if (rounding == WholeRounding::floor) {
    // Flooring a negative value makes its magnitude larger: −2.5 becomes −3.
    up = u.negative && fraction != 0;
  } else {
    const std::uint64_t half = unit >> 1;
    // unit is the ones bit, so testing it in whole tells odd from even: 2.5 stays 2, while 3.5
    // goes up to 4.
    up = fraction > half || (fraction == half && (whole & unit) != 0);
  }
  int exponent = u.exponent;
  if (up) {
    whole += unit;
    // The step up passed 2^64 and wrapped, as for 3.5, where whole goes from 3 × 2^62 to 0; the
    // value is the next power of two.
    if (whole == 0) {
      whole = integer_bit;
      ++exponent;
    }
  }
  return round_and_pack(u.negative, exponent, whole, 0);
}

}  // namespace

SoftExtended extended_floor(SoftExtended value) { return to_whole(value, WholeRounding::floor); }

SoftExtended extended_nearest_whole(SoftExtended value) {
  return to_whole(value, WholeRounding::nearest_even);
}

// Expects a value already made whole and within the integer's range, which the caller must check:
// zero, NaN, infinity and magnitudes from 2^64 up all return 0 without an error.
std::int64_t extended_whole_to_integer(SoftExtended whole) {
  if (kind_of(whole) != Kind::finite) return 0;
  const Unpacked u = unpack(whole);
  if (u.exponent < 0 || u.exponent > 63) return 0;
  const std::uint64_t magnitude = u.significand >> (63 - u.exponent);
  return u.negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

bool extended_whole_is_odd(SoftExtended whole) {
  if (kind_of(whole) != Kind::finite) return false;
  const Unpacked u = unpack(whole);
  // From 2^64 up the last significand bit is worth 2 or more, so each such value is even.
  if (u.exponent < 0 || u.exponent > 63) return false;
  return ((u.significand >> (63 - u.exponent)) & 1) != 0;
}

// Multiplies by 2^power by changing only the exponent, which is exact unless the result falls into
// the denormals, where it is rounded, or overflows to infinity.
SoftExtended extended_scale(SoftExtended value, int power) {
  if (kind_of(value) == Kind::nan) return quieted(value);
  if (kind_of(value) != Kind::finite) return value;
  const Unpacked u = unpack(value);
  // Beyond these the result is infinite or zero whatever the operand.
  constexpr int limit = 1 << 16;
  // Clamping keeps the exponent sum from overflowing an int.
  const int clamped = power > limit ? limit : power < -limit ? -limit : power;
  return round_and_pack(u.negative, u.exponent + clamped, u.significand, 0);
}

}  // namespace brelvank
