// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/number_syntax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "services/error_code.h"

namespace brelvank {
namespace {

using Outcome = std::variant<Single, ErrorCode>;

// Folds the two ways scan_number can end, a returned value or a thrown ErrorRaised, into one
// variant, so that a table can list numbers and error codes in the same column. Other exceptions
// pass through and fail the test.
Outcome outcome_of(std::string_view text) {
  try {
    return scan_number(text).value;
  } catch (const ErrorRaised& raised) {
    return raised.code;
  }
}

// Names the alternative as well as its content, so value 6 and error 6 give different texts.
// std::to_string prints six decimals, which makes tiny values such as 1E-40 look like 0; equal
// descriptions therefore don't prove equal numbers.
std::string describe(const Outcome& outcome) {
  if (const Single* value = std::get_if<Single>(&outcome)) return "value " + std::to_string(*value);
  return "error " + std::to_string(std::get<ErrorCode>(outcome));
}

constexpr Single largest_single = std::numeric_limits<Single>::max();
constexpr Single smallest_denormal = std::numeric_limits<Single>::denorm_min();

TEST(NumberSyntax, ValuesAndErrorsOfTheTextForms) {
  struct Case {
    std::string text;
    Outcome expected;
  };
  // Blanks inside a number are skipped, so "1 2 3" is 123, and an exponent without digits is
  // dropped. The % and & suffixes demand a whole number in range: "1.%" fails for its point alone.
  // Hexadecimal digits that fit 16 bits are read as a signed 16-bit number, so &HFFFF is -1, while
  // &H10000 or a trailing & makes it 32 bits, so &HFFFF& is 65535. A minus after &H negates that
  // result, turning &H-FFFF into 1. &H7FFFFFFF becomes 2147483648 because a single can't hold
  // 2147483647.
  const Case cases[] = {
      // Decimal numbers.
      {"abc", 0.0f},
      {"12abc", 12.0f},
      {"", 0.0f},
      {"1E2", 100.0f},
      {"1D2", 100.0f},
      {"1e2", 100.0f},
      {"1d+2", 100.0f},
      {"-.5", -0.5f},
      {"+7", 7.0f},
      {"1.5E-3", 0.0015f},
      {"25e-1", 2.5f},
      {" \t\n 5", 5.0f},
      {"1 2 3", 123.0f},
      {"1\r2", 12.0f},
      {"- 5", -5.0f},
      {"5 E 2", 500.0f},
      {"1.2.3", 1.2f},
      {"--5", 0.0f},
      {"1E", 1.0f},
      {"1E+", 1.0f},
      {"E5", 0.0f},
      {"-", 0.0f},
      {"0.1", 0.1f},
      {"16777217", 16777216.0f},
      {"3.4028235E38", largest_single},
      {"3.5E38", error::overflow},
      {"1E39", error::overflow},
      {"-1E39", error::overflow},
      {"1E400", error::overflow},
      {"1E99999999999999999999999", error::overflow},
      {"0E99999999", 0.0f},
      {"1E-40", 1e-40f},
      {"1.4E-45", smallest_denormal},
      {"1E-50", 0.0f},
      {"1E-99999999999999999999", 0.0f},
      // Digits after the eighteenth significant one count as zeros; leading
      // zeros are not significant.
      {"123456789012345678999999", 123456789012345678000000.0f},
      {"1" + std::string(300, '9'), error::overflow},
      {"1" + std::string(320, '9') + "E-300", 2e20f},
      {"0." + std::string(40, '0') + "1234", 1.234e-41f},
      {std::string(400, '0') + "42", 42.0f},
      // Type characters.
      {"2.5!", 2.5f},
      {"2.5#", 2.5f},
      {"7%", 7.0f},
      {"7 %", 7.0f},
      {"-32768%", -32768.0f},
      {"32767%", 32767.0f},
      {"32768%", error::type_mismatch},
      {"40000%", error::type_mismatch},
      {"1.5%", error::type_mismatch},
      {"1.%", error::type_mismatch},
      {"1E2%", error::type_mismatch},
      {"100000&", 100000.0f},
      {"-2147483648&", -2147483648.0f},
      {"2147483648&", error::type_mismatch},
      {"1.0&", error::type_mismatch},
      {"1" + std::string(400, '0') + "%", error::type_mismatch},
      {"12x%", 12.0f},
      // Whole numbers in other bases.
      {"&HFF", 255.0f},
      {"&hff", 255.0f},
      {"&17", 15.0f},
      {"&O17", 15.0f},
      {"&o17", 15.0f},
      {"&O8", 0.0f},
      {"&", 0.0f},
      {"&HFFFF", -1.0f},
      {"&H8000", -32768.0f},
      {"&H7FFF", 32767.0f},
      {"&HFFFF&", 65535.0f},
      {"&H10000", 65536.0f},
      {"&HFFFFFFFF", -1.0f},
      {"&H80000000", -2147483648.0f},
      {"&H7FFFFFFF", 2147483648.0f},
      {"&H00000000000001", 1.0f},
      {"&H100000000", error::overflow},
      {"&H-1", -1.0f},
      {"&H-FFFF", 1.0f},
      {"&H-8000", -32768.0f},
      {"&H-FFFF&", -65535.0f},
      {"&H+10", 16.0f},
      {"&H FF", 0.0f},
      {" &HFF", 255.0f},
      {"&HFFFF%", -1.0f},
      {"&H10000%", error::type_mismatch},
      {"&HFF!", 255.0f},
      {"&HFFG", 255.0f},
  };
  for (const Case& c : cases) {
    const Outcome got = outcome_of(c.text);
    // The text is cut to 40 characters because some rows are hundreds of digits long. Comparing
    // descriptions also catches a value where an error was expected, and the other way round.
    EXPECT_EQ(describe(got), describe(c.expected)) << '"' << c.text.substr(0, 40) << '"';
    if (std::holds_alternative<Single>(got) && std::holds_alternative<Single>(c.expected)) {
      // Compares the singles themselves, which tells 1.4E-45 from 0 although both are described as
      // 0.000000. The check above it keeps std::get from throwing when either side is an error.
      EXPECT_EQ(std::get<Single>(got), std::get<Single>(c.expected)) << '"' << c.text.substr(0, 40) << '"';
    }
  }
}

TEST(NumberSyntax, DecimalConversionRoundsOnceToDoubleThenToSingle) {
  // Around the single halfway between 1 and the next single, 1 + 2^-24: the
  // digits are rounded to double first, so a text a little above the halfway
  // point, closer to it than half a double's step, still ties to even.
  const Single above_one = std::nextafter(1.0f, 2.0f);
  struct Case {
    const char* text;
    Single value;
  };
  // The first text is exactly 1 + 2^-24, a tie that goes to 1. The second lies about 2.5e-17 above
  // it, well under half a double's step of 2.2e-16, so the double is the tie again and the single
  // is 1; converting straight to single would give the next one up. The third lies about 2.2e-16
  // above, reaches the next double and so rounds up.
  const Case cases[] = {
      {"1.000000059604644775390625", 1.0f},
      {"1.0000000596046448", 1.0f},
      {"1.000000059604645", above_one},
      {"1.0000000596046447", 1.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(scan_number(c.text).value, c.value) << c.text;
}

TEST(NumberSyntax, LengthCoversTheNumberAndItsTypeCharacter) {
  struct Case {
    std::string text;
    std::size_t length;
  };
  // The length counts from the start of the text, so leading blanks are part of it: "  2,3" gives
  // 3. In "7 %,1" the blank before the type character counts as well. Where a comma follows the
  // number, the length is the comma's index, which lets a list be read item by item.
  const Case cases[] = {
      {"255,254", 3}, {"  2,3", 3}, {"&HFF,1", 4}, {"7%,1", 2}, {"7 %,1", 3},
      {"1.5E3,", 5},  {"12abc", 2}, {"&H1F&x", 5}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(scan_number(c.text).length, c.length) << c.text;
}

}  // namespace
}  // namespace brelvank
