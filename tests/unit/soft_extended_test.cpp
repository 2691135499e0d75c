// SPDX-License-Identifier: GPL-2.0-or-later
#include "services/soft_extended.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace brelvank {
namespace {

// Builds a value from its x87 80-bit parts. The exponent field is biased by 0x3FFF and the
// significand's top bit stands for 1, so 0x4000 with 0xD49A... is about 1.661 x 2 = 3.32, the log2
// of 10.
SoftExtended fields(bool negative, std::uint16_t exponent_field, std::uint64_t significand) {
  return SoftExtended::from_fields(negative, exponent_field, significand);
}

// The correctly rounded results, worked out with 120 decimal digits; the
// x87's own log2 and 2^x miss some of these by a unit.
TEST(SoftExtended, Log2AndExp2AreCorrectlyRounded) {
  struct Case {
    const char* name;
    SoftExtended result;
    SoftExtended expected;
  };
  // Next to 1 the logarithm is nearly the distance from 1 times log2(e): 2^-63 above gives the
  // field 0x3FFF - 63 = 0x3FC0, 2^-64 below gives 0x3FBF. Field 0 with significand 1 is 2^(-16382
  // - 63) = 2^-16445.
  const Case cases[] = {
      {"log2 3", extended_log2(3), fields(false, 0x3FFF, 0xCAE0'0D1C'FDEB'43D0u)},
      {"log2 10", extended_log2(10), fields(false, 0x4000, 0xD49A'784B'CD1B'8AFEu)},
      {"log2 0.1 as a single", extended_log2(0.1f), fields(true, 0x4000, 0xD49A'7834'B7D4'28B5u)},
      {"log2 0.33 as a single", extended_log2(0.33f), fields(true, 0x3FFF, 0xCCBB'2BD6'B487'824Eu)},
      {"log2 of the next value above 1", extended_log2(fields(false, 0x3FFF, 0x8000'0000'0000'0001u)),
       fields(false, 0x3FC0, 0xB8AA'3B29'5C17'F0BBu)},
      {"log2 of the last value below 1", extended_log2(fields(false, 0x3FFE, 0xFFFF'FFFF'FFFF'FFFFu)),
       fields(true, 0x3FBF, 0xB8AA'3B29'5C17'F0BCu)},
      {"log2 256", extended_log2(256), SoftExtended(8)},
      {"log2 of the smallest denormal", extended_log2(fields(false, 0, 1)), SoftExtended(-16445)},
      {"2^0.5", extended_exp2(0.5f), fields(false, 0x3FFF, 0xB504'F333'F9DE'6484u)},
      {"2^-0.5", extended_exp2(-0.5f), fields(false, 0x3FFE, 0xB504'F333'F9DE'6484u)},
      {"2^(2^-40)", extended_exp2(fields(false, 0x3FFF - 40, 0x8000'0000'0000'0000u)),
       fields(false, 0x3FFF, 0x8000'0000'0058'B90Cu)},
      {"2^-3", extended_exp2(-3), SoftExtended(0.125f)},
      {"2^16383", extended_exp2(16383), fields(false, 0x7FFE, 0x8000'0000'0000'0000u)},
      {"2^-16445, the smallest denormal", extended_exp2(-16445), fields(false, 0, 1)},
  };
  for (const Case& c : cases) {
    // Sign, exponent and significand are compared apart, with no tolerance, so an error of one
    // unit in the last place fails.
    EXPECT_EQ(c.result.negative(), c.expected.negative()) << c.name;
    EXPECT_EQ(c.result.exponent_field(), c.expected.exponent_field()) << c.name;
    EXPECT_EQ(c.result.significand(), c.expected.significand()) << c.name;
  }
  // The largest finite exponent is 16383, field 0x7FFE, so one more overflows.
  EXPECT_FALSE(extended_is_finite(extended_exp2(16384)));
  // A quarter of the smallest denormal, below the halfway point, so it rounds to zero.
  EXPECT_EQ(extended_exp2(-16447), SoftExtended(0));
  EXPECT_TRUE(extended_is_nan(extended_log2(-1)));
}

}  // namespace
}  // namespace brelvank
