// SPDX-License-Identifier: GPL-2.0-or-later
// log2 and 2^x of the software extended format, for the power. Both work in
// a floating format of 128-bit significands, whose truncation errors of a few
// units in its last place stay some 60 bits below the place where the result
// is rounded; so the rounding, done once at the end, is the correct one but
// for results within about 2^-120 of a rounding edge, which transcendental
// values reach only by rare coincidence.

#include <bit>
#include <cstdint>

#include "services/soft_extended.h"
#include "services/soft_extended_parts.h"

namespace brelvank {

using namespace soft_extended_parts;

namespace {

struct Bits128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

bool is_zero(Bits128 x) { return x.high == 0 && x.low == 0; }
bool less(Bits128 a, Bits128 b) { return a.high < b.high || (a.high == b.high && a.low < b.low); }

Bits128 plus(Bits128 a, Bits128 b, bool& carry) {
  const std::uint64_t low = a.low + b.low;
  const std::uint64_t low_carry = low < a.low ? 1 : 0;
  const std::uint64_t high = a.high + b.high + low_carry;
  carry = high < a.high || (high == a.high && low_carry != 0);
  return {high, low};
}

Bits128 minus(Bits128 a, Bits128 b) {
  const std::uint64_t borrow = a.low < b.low ? 1 : 0;
  return {a.high - b.high - borrow, a.low - b.low};
}

Bits128 shifted_left(Bits128 x, int shift) {
  if (shift <= 0) return x;
  if (shift >= 128) return {};
  if (shift >= 64) return {x.low << (shift - 64), 0};
  return {(x.high << shift) | (x.low >> (64 - shift)), x.low << shift};
}

Bits128 shifted_right(Bits128 x, int shift) {
  if (shift <= 0) return x;
  if (shift >= 128) return {};
  if (shift >= 64) return {0, x.high >> (shift - 64)};
  return {x.high >> shift, (x.low >> shift) | (x.high << (64 - shift))};
}

int leading_zeros(Bits128 x) { return x.high != 0 ? std::countl_zero(x.high) : 64 + std::countl_zero(x.low); }

// significand × 2^(exponent − 127), the significand's top bit set; or 0.
struct Wide {
  bool negative = false;
  int exponent = 0;
  Bits128 significand;
};

Wide normalised(bool negative, int exponent, Bits128 significand) {
  if (is_zero(significand)) return {};
  const int shift = leading_zeros(significand);
  return {negative, exponent - shift, shifted_left(significand, shift)};
}

Wide wide_of(const Unpacked& u) { return {u.negative, u.exponent, {u.significand, 0}}; }

Wide wide_of_integer(std::int64_t value) {
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  return normalised(negative, 127, {0, magnitude});
}

Wide negative_of(Wide x) {
  x.negative = !x.negative;
  return x;
}

Wide times(const Wide& a, const Wide& b) {
  if (is_zero(a.significand) || is_zero(b.significand)) return {};
  // The top two words of the four of the 256-bit product.
  const Product low_low = multiply_64(a.significand.low, b.significand.low);
  const Product low_high = multiply_64(a.significand.low, b.significand.high);
  const Product high_low = multiply_64(a.significand.high, b.significand.low);
  const Product high_high = multiply_64(a.significand.high, b.significand.high);
  std::uint64_t word_1 = low_low.high;
  std::uint64_t carry_1 = 0;
  word_1 += low_high.low;
  carry_1 += word_1 < low_high.low ? 1 : 0;
  word_1 += high_low.low;
  carry_1 += word_1 < high_low.low ? 1 : 0;
  std::uint64_t word_2 = high_high.low;
  std::uint64_t carry_2 = 0;
  word_2 += low_high.high;
  carry_2 += word_2 < low_high.high ? 1 : 0;
  word_2 += high_low.high;
  carry_2 += word_2 < high_low.high ? 1 : 0;
  word_2 += carry_1;
  carry_2 += word_2 < carry_1 ? 1 : 0;
  return normalised(a.negative != b.negative, a.exponent + b.exponent + 1,
                    {high_high.high + carry_2, word_2});
}

Wide sum(const Wide& a, const Wide& b) {
  if (is_zero(a.significand)) return b;
  if (is_zero(b.significand)) return a;
  const bool a_larger =
      a.exponent > b.exponent || (a.exponent == b.exponent && !less(a.significand, b.significand));
  const Wide& larger = a_larger ? a : b;
  const Wide& smaller = a_larger ? b : a;
  const Bits128 aligned = shifted_right(smaller.significand, larger.exponent - smaller.exponent);
  if (larger.negative == smaller.negative) {
    bool carry = false;
    Bits128 total = plus(larger.significand, aligned, carry);
    if (!carry) return {larger.negative, larger.exponent, total};
    total = shifted_right(total, 1);
    total.high |= integer_bit;
    return {larger.negative, larger.exponent + 1, total};
  }
  return normalised(larger.negative, larger.exponent, minus(larger.significand, aligned));
}

// a ÷ b by long division, 128 bits of quotient.
Wide quotient(const Wide& a, const Wide& b) {
  if (is_zero(a.significand)) return {};
  const Bits128 divisor = b.significand;
  Bits128 remainder = a.significand;
  int exponent = a.exponent - b.exponent;
  bool carry = false;
  if (less(remainder, divisor)) {
    carry = (remainder.high & integer_bit) != 0;
    remainder = shifted_left(remainder, 1);
    --exponent;
  }
  Bits128 result;
  for (int bit = 0; bit < 128; ++bit) {
    result = shifted_left(result, 1);
    if (carry || !less(remainder, divisor)) {
      remainder = minus(remainder, divisor);
      result.low |= 1;
    }
    carry = (remainder.high & integer_bit) != 0;
    remainder = shifted_left(remainder, 1);
  }
  return {a.negative != b.negative, exponent, result};
}

// a ÷ n for a small n, by 32-bit digits, with one digit more than the
// significand so that the normalised quotient keeps all 128 bits.
Wide divided_by(const Wide& a, std::uint32_t n) {
  const std::uint64_t digits[5] = {a.significand.high >> 32, a.significand.high & 0xFFFF'FFFFu,
                                   a.significand.low >> 32, a.significand.low & 0xFFFF'FFFFu, 0};
  std::uint64_t q[5] = {};
  std::uint64_t remainder = 0;
  for (int i = 0; i < 5; ++i) {
    const std::uint64_t current = (remainder << 32) | digits[i];
    q[i] = current / n;
    remainder = current % n;
  }
  const Bits128 top = {(q[0] << 32) | q[1], (q[2] << 32) | q[3]};
  const int shift = leading_zeros(top);
  Bits128 result = shifted_left(top, shift);
  if (shift > 0) result.low |= q[4] >> (32 - shift);
  return {a.negative, a.exponent - shift, result};
}

SoftExtended rounded(const Wide& x, int extra_exponent = 0) {
  if (is_zero(x.significand)) return zero(false);
  return round_and_pack(x.negative, x.exponent + extra_exponent, x.significand.high, x.significand.low);
}

// ln 2 and 2 × log2 e, to 128 bits.
constexpr Wide ln_2 = {false, -1, {0xB172'17F7'D1CF'79ABu, 0xC9E3'B398'03F2'F6AFu}};
constexpr Wide two_log2_e = {false, 1, {0xB8AA'3B29'5C17'F0BBu, 0xBE87'FED0'691D'3E88u}};
// √2 × 2^63, rounded down.
constexpr std::uint64_t root_2_significand = 0xB504'F333'F9DE'6484u;
// Terms below 2^-135 of the sum no longer change its 128 bits.
constexpr int negligible = 135;

}  // namespace

SoftExtended extended_log2(SoftExtended value) {
  const Kind kind = kind_of(value);
  if (kind == Kind::nan) return quieted(value);
  if (kind == Kind::zero) return infinity(true);
  if (value.negative()) return indefinite();
  if (kind == Kind::infinity) return value;
  Unpacked u = unpack(value);
  std::int64_t whole = u.exponent;
  // log2 x = e + log2 m with m in [√½, √2), and
  // ln m = 2 atanh s = 2 (s + s³/3 + s⁵/5 + …) with s = (m − 1) / (m + 1).
  u.exponent = 0;
  if (u.significand > root_2_significand) {
    u.exponent = -1;
    ++whole;
  }
  const Wide m = wide_of(u);
  const Wide one = wide_of_integer(1);
  const Wide s = quotient(sum(m, negative_of(one)), sum(m, one));
  Wide log2_m;
  if (!is_zero(s.significand)) {
    const Wide s_squared = times(s, s);
    Wide series = one;
    Wide power_of_s = one;
    for (int k = 1; k < 64; ++k) {
      power_of_s = times(power_of_s, s_squared);
      if (power_of_s.exponent < -negligible) break;
      series = sum(series, divided_by(power_of_s, static_cast<std::uint32_t>(2 * k + 1)));
    }
    log2_m = times(times(s, series), two_log2_e);
  }
  return rounded(sum(wide_of_integer(whole), log2_m));
}

SoftExtended extended_exp2(SoftExtended value) {
  const Kind kind = kind_of(value);
  if (kind == Kind::nan) return quieted(value);
  if (kind == Kind::zero) return SoftExtended(1);
  if (kind == Kind::infinity) return value.negative() ? zero(false) : value;
  const Unpacked u = unpack(value);
  // Beyond 2^15 the result is far outside the format either way.
  if (u.exponent >= 15) return u.negative ? zero(false) : infinity(false);
  // 2^x = 2^k × e^(r ln 2), with k the nearest whole number and |r| ≤ ½.
  const SoftExtended k = extended_nearest_whole(value);
  const int whole = static_cast<int>(extended_whole_to_integer(k));
  const SoftExtended r = extended_subtract(value, k);
  if (kind_of(r) == Kind::zero) return round_and_pack(false, whole, integer_bit, 0);
  const Wide y = times(wide_of(unpack(r)), ln_2);
  Wide series = wide_of_integer(1);
  Wide term = series;
  for (int n = 1; n < 64; ++n) {
    term = divided_by(times(term, y), static_cast<std::uint32_t>(n));
    if (term.exponent < -negligible) break;
    series = sum(series, term);
  }
  return rounded(series, whole);
}

}  // namespace brelvank
