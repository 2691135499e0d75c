// SPDX-License-Identifier: GPL-2.0-or-later
// The software extended format against the x87's own long double, operation
// by operation, over random and edge operands: equal bits (or both not a
// number) and equal raised errors. BRELVANK_DIFFERENTIAL_OPERANDS sets the
// number of operand pairs of each kind (fifty thousand by default, so that
// the sanitised build stays quick; bench/extended_differential.sh runs
// millions in an optimised build).

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "services/error_code.h"
#include "services/extended_arithmetic.h"
#include "services/number_rules.h"
#include "services/soft_extended.h"

#if BRELVANK_HAVE_X87_EXTENDED

namespace brelvank {
namespace {

using Hard = long double;
using Soft = SoftExtended;
using HardArithmetic = ExtendedArithmetic<Hard>;
using SoftArithmetic = ExtendedArithmetic<Soft>;
using HardRules = NumberRules<Hard>;
using SoftRules = NumberRules<Soft>;

constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;

std::size_t operand_count() {
  if (const char* text = std::getenv("BRELVANK_DIFFERENTIAL_OPERANDS"))
    return std::strtoull(text, nullptr, 10);
  return 50'000;
}

// The x87 fields of a hardware value.
Soft fields_of(Hard value) { return Soft(value); }

Hard hard_of(bool negative, int field, std::uint64_t significand) {
  return static_cast<Hard>(Soft::from_fields(negative, static_cast<std::uint16_t>(field), significand));
}

std::string describe(Soft x) {
  char text[64];
  std::snprintf(text, sizeof text, "%c%04X:%016llX", x.negative() ? '-' : '+', x.exponent_field(),
                static_cast<unsigned long long>(x.significand()));
  return text;
}
std::string describe(Hard x) { return describe(fields_of(x)); }
std::string describe(float x) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  char text[16];
  std::snprintf(text, sizeof text, "%08X", bits);
  return text;
}
std::string describe(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  char text[24];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(bits));
  return text;
}
template <std::integral T>
std::string describe(T x) {
  return std::to_string(static_cast<long long>(x));
}

bool same(Hard h, Soft s) {
  const Soft expected = fields_of(h);
  if (std::isnan(h)) return extended_is_nan(s);
  return expected.negative() == s.negative() && expected.exponent_field() == s.exponent_field() &&
         expected.significand() == s.significand();
}
// Bit for bit, so that -0 and +0 differ.
bool same(float h, float s) {
  if (std::isnan(h)) return std::isnan(s);
  return std::bit_cast<std::uint32_t>(h) == std::bit_cast<std::uint32_t>(s);
}
bool same(double h, double s) {
  if (std::isnan(h)) return std::isnan(s);
  return std::bit_cast<std::uint64_t>(h) == std::bit_cast<std::uint64_t>(s);
}
template <std::integral T>
bool same(T h, T s) {
  return h == s;
}

// What an operation of the number model gives: a value or a raised error.
template <typename T>
struct Outcome {
  std::optional<T> value;
  ErrorCode error = 0;
};

template <typename F>
auto outcome_of(F f) -> Outcome<decltype(f())> {
  try {
    return {f(), 0};
  } catch (const ErrorRaised& raised) {
    return {std::nullopt, raised.code};
  }
}

template <typename H, typename S>
bool same(const Outcome<H>& h, const Outcome<S>& s) {
  if (h.value.has_value() != s.value.has_value()) return false;
  return h.value ? same(*h.value, *s.value) : h.error == s.error;
}
template <typename T>
std::string describe(const Outcome<T>& o) {
  return o.value ? describe(*o.value) : "error " + std::to_string(o.error);
}

// Counts the disagreements of each operation and keeps the first few.
class Tally {
 public:
  explicit Tally(std::string name) : name_(std::move(name)) {}
  template <typename H, typename S>
  void check(const H& hard, const S& soft, const std::string& operands) {
    ++checked_;
    if (same(hard, soft)) return;
    if (examples_.size() < 5)
      examples_.push_back(operands + ": x87 " + describe(hard) + ", soft " + describe(soft));
    ++mismatches_;
  }
  ~Tally() {
    std::string text;
    for (const std::string& example : examples_) text += "\n  " + example;
    EXPECT_EQ(mismatches_, 0u) << name_ << " differs in " << mismatches_ << " of " << checked_ << text;
  }

 private:
  std::string name_;
  std::size_t checked_ = 0;
  std::size_t mismatches_ = 0;
  std::vector<std::string> examples_;
};

// Operands that reach every path of the rounding: short significands (whose
// sums and products are ties), runs of ones (whose rounding carries out of the
// significand), denormals, the ends of the range, the edges of the single
// range and of whole and half numbers, signed zeros and the special values.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  std::uint64_t bits() { return random_(); }
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(int percent) { return between(0, 99) < percent; }

  std::uint64_t significand() {
    switch (between(0, 7)) {
      case 0:  // a short one: products and sums of these are exact or ties
        return (bits() | integer_bit) & ~((std::uint64_t{1} << between(0, 63)) - 1);
      case 1:  // ones up to some place, then zeros or ones
        return ~std::uint64_t{0} << between(0, 8);
      case 2:
        return integer_bit | (bits() >> between(1, 63));
      case 3:  // 24 or 53 bits, then exactly a half, or just above or below it
      {
        const int kept = chance(50) ? 24 : 53;
        std::uint64_t value = (bits() | integer_bit) & ~((std::uint64_t{1} << (64 - kept)) - 1);
        value |= std::uint64_t{1} << (63 - kept);
        if (chance(30)) value += 1;
        if (chance(30)) value -= 1;
        return value;
      }
      case 4:
        return integer_bit;
      default:
        return bits() | integer_bit;
    }
  }

  // An unbiased exponent (value in [2^e, 2^(e+1))) or a denormal field.
  Hard value(int near_exponent) {
    const bool negative = chance(50);
    switch (between(0, 19)) {
      case 0:
        return special();
      case 1:  // denormal
        return hard_of(negative, 0, significand() >> between(1, 63));
      case 2:  // top of the range
        return hard_of(negative, 32766 - between(0, 70), significand());
      case 3:  // bottom of the normal range
        return hard_of(negative, 1 + between(0, 70), significand());
      case 4:
        return hard_of(negative, between(1, 32766), significand());
      case 5:
      case 6:  // near the single range's ends and its denormals
      {
        const int e = chance(50) ? between(-152, -124) : between(125, 129);
        return hard_of(negative, 16383 + e, significand());
      }
      case 7:
      case 8:
        return whole_or_half(negative);
      case 9: {  // a single
        float f = 0;
        const auto single_bits = static_cast<std::uint32_t>(bits());
        std::memcpy(&f, &single_bits, sizeof f);
        return std::isnan(f) ? Hard{1} : Hard{f};
      }
      case 10:
      case 11:
      case 12:
      case 13:  // near the other operand, for cancellation and ties
        return hard_of(negative, std::clamp(16383 + near_exponent + exponent_offset(), 1, 32766),
                       significand());
      default:
        return hard_of(negative, 16383 + between(-40, 40), significand());
    }
  }

  Hard value() { return value(between(-40, 40)); }

  // Differences of exponents where the other operand's bits start to fall
  // into the guard bits, the sticky bits and beyond.
  int exponent_offset() {
    const int edges[] = {0, 1, 2, 63, 64, 65, 66, 127, 128, 129};
    const int offset =
        chance(50) ? between(0, 66) : edges[between(0, static_cast<int>(std::size(edges)) - 1)];
    return chance(50) ? offset : -offset;
  }

  Hard special() {
    const Hard values[] = {0.0L,
                           -0.0L,
                           std::numeric_limits<Hard>::infinity(),
                           -std::numeric_limits<Hard>::infinity(),
                           std::numeric_limits<Hard>::quiet_NaN(),
                           std::numeric_limits<Hard>::max(),
                           std::numeric_limits<Hard>::min(),
                           std::numeric_limits<Hard>::denorm_min(),
                           1.0L,
                           0.5L,
                           -1.0L,
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min()};
    return values[between(0, static_cast<int>(std::size(values)) - 1)];
  }

  // Around the ends of the int16 and int32 ranges and small whole numbers:
  // the number itself, a half away, and a unit in the last place either side.
  Hard whole_or_half(bool negative) {
    const Hard centres[] = {0, 1, 2, 3, 32767, 32768, 65535, 2147483647.0L, 2147483648.0L, 4294967295.0L};
    Hard centre = centres[between(0, static_cast<int>(std::size(centres)) - 1)];
    if (chance(30)) centre = static_cast<Hard>(between(0, 1 << 30));
    Hard value = centre + (chance(50) ? 0.5L : 0.0L);
    switch (between(0, 3)) {
      case 0:
        value = std::nextafter(value, std::numeric_limits<Hard>::infinity());
        break;
      case 1:
        value = std::nextafter(value, -std::numeric_limits<Hard>::infinity());
        break;
      default:
        break;
    }
    return negative ? -value : value;
  }

 private:
  std::mt19937_64 random_;
};

int exponent_of(Hard x) { return std::isfinite(x) && x != 0 ? std::ilogb(x) : 0; }

std::string pair_text(Hard a, Hard b) { return describe(a) + " " + describe(b); }

TEST(SoftExtended, ArithmeticAndStoresAgreeBitForBitWithTheX87) {
  set_control_word();
  Operands operands(0x5EED'0001);
  Tally add("add"), subtract("subtract"), multiply("multiply"), divide("divide"), compare("compare"),
      floor("floor"), nearest("nearest whole"), single("to single"), as_double("to double"), scale("scale");
  Tally rules_add("add (rules)"), rules_subtract("subtract (rules)"), rules_multiply("multiply (rules)"),
      rules_divide("divide (rules)"), store("store_single"), int16("round_to_int16"), int32("round_to_int32"),
      compare_rules("compare_numbers");
  const std::size_t count = operand_count();
  for (std::size_t i = 0; i < count; ++i) {
    const Hard a = operands.value();
    Hard b = operands.value(exponent_of(a));
    if (operands.chance(10)) {
      // A product or quotient at the edge of overflow or in the denormals.
      const int target =
          operands.chance(50) ? operands.between(16380, 16386) : operands.between(-16450, -16370);
      const int e = operands.chance(50) ? target - exponent_of(a) : exponent_of(a) - target;
      if (e > -16383 && e < 16384) b = hard_of(operands.chance(50), 16383 + e, operands.significand());
    }
    const Soft sa = a, sb = b;
    const std::string text = pair_text(a, b);

    add.check(HardArithmetic::add(a, b), SoftArithmetic::add(sa, sb), text);
    subtract.check(HardArithmetic::subtract(a, b), SoftArithmetic::subtract(sa, sb), text);
    multiply.check(HardArithmetic::multiply(a, b), SoftArithmetic::multiply(sa, sb), text);
    divide.check(HardArithmetic::divide(a, b), SoftArithmetic::divide(sa, sb), text);
    compare.check(static_cast<int>(HardArithmetic::less(a, b)) + 2 * HardArithmetic::equal(a, b),
                  static_cast<int>(SoftArithmetic::less(sa, sb)) + 2 * SoftArithmetic::equal(sa, sb), text);
    floor.check(HardArithmetic::floor(a), SoftArithmetic::floor(sa), describe(a));
    nearest.check(HardArithmetic::nearest_whole(a), SoftArithmetic::nearest_whole(sa), describe(a));
    single.check(HardArithmetic::to_single(a), SoftArithmetic::to_single(sa), describe(a));
    as_double.check(static_cast<double>(a), static_cast<double>(sa), describe(a));
    // Either anywhere or onto the edge of the denormals.
    const int power = operands.chance(50) ? operands.between(-17000, 17000)
                                          : -16383 - exponent_of(a) + operands.between(-66, 3);
    scale.check(HardArithmetic::scale(a, power), SoftArithmetic::scale(sa, power),
                describe(a) + " " + std::to_string(power));

    rules_add.check(outcome_of([&] { return HardRules::add(a, b); }),
                    outcome_of([&] { return SoftRules::add(sa, sb); }), text);
    rules_subtract.check(outcome_of([&] { return HardRules::subtract(a, b); }),
                         outcome_of([&] { return SoftRules::subtract(sa, sb); }), text);
    rules_multiply.check(outcome_of([&] { return HardRules::multiply(a, b); }),
                         outcome_of([&] { return SoftRules::multiply(sa, sb); }), text);
    rules_divide.check(outcome_of([&] { return HardRules::divide(a, b); }),
                       outcome_of([&] { return SoftRules::divide(sa, sb); }), text);
    store.check(outcome_of([&] { return HardRules::store_single(a); }),
                outcome_of([&] { return SoftRules::store_single(sa); }), describe(a));
    int16.check(outcome_of([&] { return HardRules::round_to_int16(a); }),
                outcome_of([&] { return SoftRules::round_to_int16(sa); }), describe(a));
    int32.check(outcome_of([&] { return HardRules::round_to_int32(a); }),
                outcome_of([&] { return SoftRules::round_to_int32(sa); }), describe(a));
    compare_rules.check(outcome_of([&] { return static_cast<int>(HardRules::compare_numbers(a, b)); }),
                        outcome_of([&] { return static_cast<int>(SoftRules::compare_numbers(sa, sb)); }),
                        text);
  }
}

// Every pairing of significands that sit on a rounding edge, at exponent
// distances where the smaller one's bits reach the guard bit, the sticky bits
// and beyond, and at results just above and inside the denormals and at the
// top of the range.
TEST(SoftExtended, RoundingEdgesAgreeWithTheX87) {
  const std::uint64_t significands[] = {integer_bit,
                                        integer_bit | 1,
                                        integer_bit | 2,
                                        integer_bit | (integer_bit >> 1),
                                        integer_bit | (integer_bit >> 1) | 1,
                                        ~std::uint64_t{0},
                                        ~std::uint64_t{0} - 1,
                                        ~std::uint64_t{0} << 1,
                                        0xFFFF'FF80'0000'0000u,
                                        0xFFFF'FF7F'FFFF'FFFFu,
                                        0xAAAA'AAAA'AAAA'AAABu};
  const int distances[] = {0, 1, 2, 3, 62, 63, 64, 65, 66, 67, 126, 127, 128, 129, 200};
  const int fields[] = {1, 2, 64, 65, 66, 16383, 32700, 32765, 32766};
  Tally add("add at the edges"), subtract("subtract at the edges"), multiply("multiply at the edges"),
      divide("divide at the edges"), scale("scale at the edges"), single("to single at the edges");
  for (const std::uint64_t x : significands) {
    for (const std::uint64_t y : significands) {
      for (const int field : fields) {
        for (const int distance : distances) {
          for (const bool negative : {false, true}) {
            const Hard a = hard_of(false, field, x);
            const Hard b = field - distance >= 1
                               ? hard_of(negative, field - distance, y)
                               : hard_of(negative, 0, y >> std::min(63, distance - field + 1));
            const std::string text = pair_text(a, b);
            add.check(HardArithmetic::add(a, b), SoftArithmetic::add(a, b), text);
            subtract.check(HardArithmetic::subtract(b, a), SoftArithmetic::subtract(b, a), text);
          }
        }
      }
      // Products and quotients from the top of the range down to below the
      // smallest denormal.
      for (int target = -16450; target <= 16386; target += target < -16370 || target > 16370 ? 1 : 4096) {
        const int half = target / 2;
        const Hard a = hard_of(false, 16383 + half, x);
        const Hard b = hard_of(true, 16383 + target - half, y);
        const Hard c = hard_of(true, 16383 + half - target, y);
        multiply.check(HardArithmetic::multiply(a, b), SoftArithmetic::multiply(a, b), pair_text(a, b));
        divide.check(HardArithmetic::divide(a, c), SoftArithmetic::divide(a, c), pair_text(a, c));
        const Hard unit = hard_of(false, 16383, x);
        scale.check(HardArithmetic::scale(unit, target), SoftArithmetic::scale(unit, target),
                    describe(unit) + " " + std::to_string(target));
      }
    }
    for (int e = -152; e <= 129; ++e) {
      const Hard a = hard_of(true, 16383 + e, x);
      single.check(HardArithmetic::to_single(a), SoftArithmetic::to_single(a), describe(a));
    }
  }
}

TEST(SoftExtended, LoadsOfSinglesDoublesAndIntegersAreExact) {
  Operands operands(0x5EED'0002);
  Tally from_single("from single"), from_double("from double"), from_int32("from int32"),
      from_int64("from int64"), int16("int16_to_number");
  for (int value = -32768; value <= 32767; ++value) {
    const auto i = static_cast<std::int16_t>(value);
    int16.check(HardRules::int16_to_number(i), SoftRules::int16_to_number(i), std::to_string(value));
  }
  const std::size_t count = operand_count();
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t bits = operands.bits();
    float f = 0;
    const auto single_bits = static_cast<std::uint32_t>(bits);
    std::memcpy(&f, &single_bits, sizeof f);
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    from_single.check(Hard{f}, Soft(f), describe(f));
    from_double.check(Hard{d}, Soft(d), describe(d));
    const auto i32 = static_cast<std::int32_t>(bits >> operands.between(32, 63));
    from_int32.check(static_cast<Hard>(i32), Soft(i32), std::to_string(i32));
    const auto i64 = static_cast<std::int64_t>(bits >> operands.between(0, 63));
    from_int64.check(static_cast<Hard>(i64), Soft(i64), std::to_string(i64));
  }
}

TEST(SoftExtended, CountedLoopsAndStoresOfSinglesAgreeWithTheX87) {
  // The show's own road: singles loaded, combined and stored, again and
  // again, including the runs into the denormals and beyond the range.
  Operands operands(0x5EED'0003);
  Tally chain("chained single arithmetic");
  const std::size_t count = operand_count() / 8;
  for (std::size_t i = 0; i < count; ++i) {
    float hard = static_cast<float>(operands.value());
    if (!std::isfinite(hard)) hard = 1;
    float soft = hard;
    for (int step = 0; step < 8; ++step) {
      const float factor = static_cast<float>(operands.chance(50) ? 1.5L : operands.value(0));
      const auto hard_step = outcome_of([&] {
        return HardRules::store_single(
            HardRules::add(HardRules::multiply(hard, factor), HardRules::divide(hard, factor)));
      });
      const auto soft_step = outcome_of([&] {
        return SoftRules::store_single(
            SoftRules::add(SoftRules::multiply(soft, factor), SoftRules::divide(soft, factor)));
      });
      chain.check(hard_step, soft_step, describe(hard) + " " + describe(factor));
      if (!hard_step.value || !soft_step.value) break;
      hard = *hard_step.value;
      soft = *soft_step.value;
    }
  }
}

// The power goes through log2 and 2^x, which the x87 computes to within a
// unit in the last place but not always correctly rounded, and the software
// format correctly rounded. So the two agree bit for bit where log2 of the
// base and its product with the exponent are whole (256^2 among them), raise
// the same errors everywhere, and elsewhere stay within what a unit of
// difference in exponent × log2 base can make of the result.
TEST(SoftExtended, PowerIsExactWhereTheX87IsAndCloseElsewhere) {
  Operands operands(0x5EED'0004);
  Tally exact("power, exact cases"), errors("power, raised errors"), close("power, other cases");
  std::size_t inexact = 0, inexact_equal = 0;
  const std::size_t count = operand_count() / 4;
  for (std::size_t i = 0; i < count; ++i) {
    Hard base = 0, exponent = 0;
    switch (operands.between(0, 7)) {
      case 0:
      case 1:  // a power of two to a whole number, a half or a quarter
        base = std::ldexp(operands.chance(20) ? -1.0L : 1.0L, operands.between(-200, 200));
        exponent = static_cast<Hard>(operands.between(-400, 400)) / (1 << operands.between(0, 2));
        break;
      case 2:  // near the ends of the range: overflow, denormals, zero
        base = operands.value(operands.between(-3, 3));
        exponent = operands.between(-16600, 16500) / std::log2(std::fabs(base));
        if (operands.chance(50)) exponent = std::nearbyint(exponent);
        break;
      case 3:  // a negative base, whole exponent or not
        base = -std::fabs(operands.value(operands.between(-5, 5)));
        exponent = operands.chance(70) ? operands.between(-60, 60) : operands.value(operands.between(-3, 3));
        break;
      case 4:  // a zero base or a zero exponent
        base = operands.chance(50) ? (operands.chance(50) ? 0.0L : -0.0L) : operands.value();
        exponent = operands.chance(50) ? operands.value(operands.between(-5, 5)) : 0.0L;
        break;
      case 5:
        base = operands.special();
        exponent = operands.chance(50) ? operands.special() : operands.value(operands.between(-5, 5));
        break;
      default:
        base = std::fabs(operands.value(operands.between(-10, 10)));
        exponent = operands.value(operands.between(-10, 6));
        break;
    }
    const Soft soft_base = base, soft_exponent = exponent;
    const std::string text = pair_text(base, exponent);
    const auto hard = outcome_of([&] { return HardRules::power(base, exponent); });
    const auto soft = outcome_of([&] { return SoftRules::power(soft_base, soft_exponent); });
    if (!hard.value || !soft.value) {
      errors.check(hard, soft, text);
      continue;
    }
    const Hard t = exponent * std::log2(std::fabs(base));
    int unused = 0;
    const bool power_of_two = std::frexp(std::fabs(base), &unused) == 0.5L;
    if (base == 0 || exponent == 0 || (power_of_two && t == std::nearbyint(t))) {
      exact.check(*hard.value, *soft.value, text);
      continue;
    }
    ++inexact;
    if (same(*hard.value, *soft.value)) {
      ++inexact_equal;
      continue;
    }
    const Hard difference = std::fabs(static_cast<Hard>(*soft.value) - *hard.value);
    const Hard bound = std::ldexp(std::fabs(t) + 2, -60) * std::fabs(*hard.value) +
                       2 * std::numeric_limits<Hard>::denorm_min();
    close.check(true, difference <= bound, text);
  }
  std::printf("power: %zu of %zu inexact results bit for bit equal\n", inexact_equal, inexact);
}

}  // namespace
}  // namespace brelvank

#endif
