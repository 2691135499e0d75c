// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/memory/memory_time_and_pace.h"
#include "services/clock.h"
#include "services/random_generator.h"

namespace brelvank {
namespace {

// Pins the random generator to a known sequence and the clock to its single-precision rounding.
// The generator is checked value by value for its first twelve calls and then over its whole
// period, with the state read back to tell where the sequence stands. The clock takes its time
// from an in-memory time of day, which has to be set before each reading.
TEST(RandomGenerator, FirstTwelveValues) {
  const std::uint32_t states[] = {11837123, 8949370,  9722709,  4858052,  5065847, 12997982,
                                  235177,   12762824, 13664875, 11895682, 760893,  6946316};
  // Each value is the state over 2^24, as 11837123 / 16777216 = 0.7055475. A state below 2^24 fits
  // a single's 24-bit significand, so the comparison can be exact.
  const double values[] = {0.705547511577606201171875, 0.53342401981353759765625,  0.579518616199493408203125,
                           0.2895624637603759765625,   0.301948010921478271484375, 0.77474009990692138671875,
                           0.014017641544342041015625, 0.760723590850830078125,    0.814490020275115966796875,
                           0.70903789997100830078125,  0.045352756977081298828125, 0.4140326976776123046875};
  RandomGenerator generator;
  for (int i = 0; i < 12; ++i) {
    const Single value = generator.random_unit();
    EXPECT_EQ(generator.random_state(), states[i]) << "call " << i + 1;
    EXPECT_EQ(static_cast<double>(value), values[i]) << "call " << i + 1;
  }
}

TEST(RandomGenerator, FullPeriodWithOneZeroAndNeverOne) {
  RandomGenerator generator;
  const Single first = generator.random_unit();
  // The loop below starts at call 2, so the first value has to be counted here.
  int zeros = first == 0.0f ? 1 : 0;
  // Calls 2 to 2^24 - 1 never come back to the start state...
  for (std::uint64_t call = 2; call < (std::uint64_t{1} << 24); ++call) {
    const Single value = generator.random_unit();
    ASSERT_LT(value, 1.0f);
    if (value == 0.0f) ++zeros;
    ASSERT_NE(generator.random_state(), RandomGenerator::start_state) << "repeated early at call " << call;
  }
  // ...the 2^24-th does, and the sequence starts over.
  generator.random_unit();
  EXPECT_EQ(generator.random_state(), RandomGenerator::start_state);
  EXPECT_EQ(zeros, 1);
  EXPECT_EQ(generator.random_unit(), first);
}

TEST(Clock, SecondsSinceMidnightRoundedToSingle) {
  struct Case {
    std::uint32_t hundredths;
    Single seconds;
  };
  // 45296.78 lies where singles are 1/256 apart, so .78 becomes 200/256 = .78125; above 65536 the
  // step is 1/128 and .99 becomes 127/128 = .9921875.
  const Case cases[] = {
      {0, 0.0f},
      {5, 0.0500000007f},
      {((12 * 60 + 34) * 60 + 56) * 100 + 78, 45296.78125f},
      {((18 * 60 + 12) * 60 + 16) * 100, 65536.0f},
      {8639999, 86399.9921875f},
  };
  platform::MemoryTimeOfDay time_of_day;
  for (const Case& c : cases) {
    time_of_day.set(c.hundredths);
    EXPECT_EQ(clock_seconds(time_of_day), c.seconds) << c.hundredths;
  }
  // Across midnight the difference of two readings is negative.
  time_of_day.set(8639999);
  const Single before = clock_seconds(time_of_day);
  time_of_day.set(1);
  EXPECT_LT(clock_seconds(time_of_day) - before, 0.0f);
}

}  // namespace
}  // namespace brelvank
