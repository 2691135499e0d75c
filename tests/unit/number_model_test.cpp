// SPDX-License-Identifier: GPL-2.0-or-later
#include "services/number_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "services/error_code.h"
#include "tests/raised_by.h"

namespace brelvank {
namespace {

// Checks arithmetic that is worked out in Extended and rounded to Single when it is stored.
// Operands go through divide, multiply, add or power, and store_single then narrows the result,
// raising overflow when it does not fit. Integer rounding, floor, comparison and the counting of a
// loop are checked on the same values. Where a failure is expected, the call runs inside raised_by
// and the code that comes back is compared with a constant from the error namespace.
constexpr Single smallest_denormal = std::numeric_limits<Single>::denorm_min();
constexpr Single largest_single = std::numeric_limits<Single>::max();

TEST(NumberModel, StoringRoundsOnceAndRaisesOverflowBeyondSingleRange) {
  struct Case {
    const char* name;
    Extended value;
    std::optional<Single> stored;  // nothing: raises 6
  };
  // The expected values are worked out in the x87's own long double.
  const long double half_ulp_of_max = std::ldexp(1.0L, 103);
  // The largest single is 2^128 - 2^104, so its step is 2^104 and half a step is 2^103. Adding
  // 0.99 of that half still rounds down to the maximum; adding all of it is a tie, which goes to
  // the even neighbour 2^128 and so overflows. The denormal rows work the same way: 2^-150 is a
  // tie between 0 and 2^-149 and goes to 0.
  const Case cases[] = {
      {"0.33 as the nearest single", 0.33L, 0.330000013f},
      {"ties go to even", 1.0L + std::ldexp(1.0L, -24), 1.0f},
      {"largest single", largest_single, largest_single},
      {"just under the rounding edge of the maximum",
       static_cast<long double>(largest_single) + half_ulp_of_max * 0.99L, largest_single},
      {"beyond the single range", static_cast<long double>(largest_single) + half_ulp_of_max, std::nullopt},
      {"negative beyond the range", -1e39L, std::nullopt},
      {"denormal kept", std::ldexp(1.0L, -140), std::ldexp(1.0f, -140)},
      {"half the smallest denormal goes to 0", std::ldexp(1.0L, -150), 0.0f},
      {"a little more than half goes to the smallest", std::ldexp(1.0L, -150) * 1.01L, smallest_denormal},
      {"not a number", std::numeric_limits<long double>::quiet_NaN(), std::nullopt},
  };
  for (const Case& c : cases) {
    if (c.stored) {
      EXPECT_EQ(store_single(c.value), *c.stored) << c.name;
    } else {
      // Not a number takes this path too: storing it raises overflow instead of writing a NaN into
      // the single.
      EXPECT_EQ(raised_by([&] { store_single(c.value); }), error::overflow) << c.name;
    }
  }
}

TEST(NumberModel, DivisionByZeroAndInvalidOperations) {
  EXPECT_EQ(raised_by([] { divide(0.33f, 0.0L); }), error::division_by_zero);
  EXPECT_EQ(raised_by([] { divide(-1.0L, -0.0L); }), error::division_by_zero);
  // Zero divided by zero is an invalid operation rather than a division by zero, and it is
  // reported as overflow.
  EXPECT_EQ(raised_by([] { divide(0.0L, 0.0L); }), error::overflow);
  // This product is too large even for the extended type, so multiply itself must raise, before
  // anything is stored.
  EXPECT_EQ(raised_by([] { multiply(std::numeric_limits<long double>::max(), 2.0L); }), error::overflow);
  // The cast makes the expected quotient a long double division. Two plain floats could be divided
  // in single precision, which would round too early.
  EXPECT_EQ(divide(0.33f, 0.11f), 0.33f / static_cast<long double>(0.11f));
}

TEST(NumberModel, ExpressionsKeepExtendedPrecisionUntilStored) {
  // 0.33 / 0.11 rounded once to single differs from rounding the quotient of
  // two doubles; the extended quotient is the one the show stores.
  const Single speed = store_single(divide(0.33f, 0.11f));
  EXPECT_EQ(speed, static_cast<Single>(static_cast<long double>(0.33f) / static_cast<long double>(0.11f)));
  // A single near its maximum times 1.5 is fine in extended, fails when stored.
  const Extended product = multiply(largest_single, 1.5L);
  EXPECT_TRUE(std::isfinite(static_cast<long double>(product)));
  EXPECT_EQ(raised_by([&] { store_single(product); }), error::overflow);
}

TEST(NumberModel, RepeatedDivisionComesToRestAtTheSmallestDenormal) {
  Single value = std::numeric_limits<Single>::min();
  // Each division takes off about 0.58 of a binary digit, so the 23 digits from 2^-126 down to
  // 2^-149 are gone after some 40 turns. The remaining turns show that the value stays put: 2^-149
  // / 1.5 is 0.67 of the smallest denormal and rounds back up to it.
  for (int i = 0; i < 400; ++i) value = store_single(divide(value, 1.5L));
  EXPECT_EQ(value, smallest_denormal);
  // And back up: 1.5 x 2^-149 rounds to even, 2 x 2^-149; then 3 x 2^-149.
  value = store_single(multiply(value, 1.5L));
  EXPECT_EQ(value, 2 * smallest_denormal);
  value = store_single(multiply(value, 1.5L));
  EXPECT_EQ(value, 3 * smallest_denormal);
}

TEST(NumberModel, RoundingToIntegers) {
  struct Case {
    Extended value;
    std::optional<std::int32_t> as16;
    std::optional<std::int32_t> as32;
  };
  // Ties go to the even integer and the range is tested after rounding. So 32767.5 becomes 32768
  // and fails in 16 bits, while -32768.5 becomes -32768 and fits. An empty optional stands for
  // overflow.
  const Case cases[] = {
      {2.5L, 2, 2},
      {3.5L, 4, 4},
      {-2.5L, -2, -2},
      {-0.5L, 0, 0},
      {32767.4L, 32767, 32767},
      {32767.5L, std::nullopt, 32768},
      {-32768.5L, -32768, -32768},
      {-32768.6L, std::nullopt, -32769},
      {4144959.0L, std::nullopt, 4144959},
      {2147483647.4L, std::nullopt, 2147483647},
      {2147483647.5L, std::nullopt, std::nullopt},
      {-2147483648.5L, std::nullopt, -2147483647 - 1},
      {-2147483648.6L, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    if (c.as16) {
      EXPECT_EQ(round_to_int16(c.value), *c.as16) << static_cast<double>(c.value);
    } else {
      EXPECT_EQ(raised_by([&] { round_to_int16(c.value); }), error::overflow) << static_cast<double>(c.value);
    }
    if (c.as32) {
      EXPECT_EQ(round_to_int32(c.value), *c.as32) << static_cast<double>(c.value);
    } else {
      EXPECT_EQ(raised_by([&] { round_to_int32(c.value); }), error::overflow) << static_cast<double>(c.value);
    }
  }
  EXPECT_EQ(int16_to_number(-32768), -32768.0L);
}

TEST(NumberModel, FloorPowerAndComparison) {
  EXPECT_EQ(floor_value(2.999L), 2.0L);
  EXPECT_EQ(floor_value(-0.5L), -1.0L);
  EXPECT_EQ(floor_value(3.0L), 3.0L);

  struct Case {
    Extended base;
    Extended exponent;
    std::optional<Extended> result;
    ErrorCode error;
  };
  // A zero exponent gives 1 even for base 0, and a negative base needs a whole exponent. Zero to a
  // negative power is an illegal function call, not a division by zero. Too large a result raises
  // overflow, but too small a one, as in 10^-6000, quietly becomes 0.
  const Case cases[] = {
      {256, 2, 65536, 0},
      {0, 0, 1, 0},
      {-3, 0, 1, 0},
      {0, 3, 0, 0},
      {0, -1, std::nullopt, error::illegal_function_call},
      {-2, 3, -8, 0},
      {-2, 2, 4, 0},
      {-2, 0.5L, std::nullopt, error::illegal_function_call},
      {2, -2, 0.25L, 0},
      {10, 5000, std::nullopt, error::overflow},
      {10, -6000, 0, 0},
  };
  for (const Case& c : cases) {
    if (c.result) {
      EXPECT_EQ(power(c.base, c.exponent), *c.result)
          << static_cast<double>(c.base) << "^" << static_cast<double>(c.exponent);
    } else {
      EXPECT_EQ(raised_by([&] { power(c.base, c.exponent); }), c.error)
          << static_cast<double>(c.base) << "^" << static_cast<double>(c.exponent);
    }
  }
  EXPECT_NEAR(static_cast<double>(power(2, 0.5L)), std::sqrt(2.0), 1e-15);
  // Grey level 63 in all three components.
  EXPECT_EQ(round_to_int32(add(add(multiply(63, 256), 63), multiply(power(256, 2), 63))), 4144959);

  EXPECT_EQ(compare_numbers(-0.0L, 0.0L), Comparison::equal);
  EXPECT_EQ(compare_numbers(1, 2), Comparison::below);
  EXPECT_EQ(compare_numbers(2, 1), Comparison::above);
}

TEST(NumberModel, CountedLoopCounterStopsGrowingAt2To24) {
  Single counter = 16777215.0f;
  counter = loop_step(counter);
  EXPECT_EQ(counter, 16777216.0f);
  // 16777217 has no single of its own: it lies halfway between 16777216 and 16777218 and rounds to
  // the even one, so the step changes nothing.
  EXPECT_EQ(loop_step(counter), 16777216.0f);
  // The loop still continues when the counter equals its limit. With this limit the counter can't
  // get past it, so counting alone would not end the loop.
  EXPECT_TRUE(loop_continues(counter, 16777216.0f));
}

}  // namespace
}  // namespace brelvank
