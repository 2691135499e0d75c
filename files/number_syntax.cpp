// SPDX-License-Identifier: GPL-2.0-or-later
#include "files/number_syntax.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/error_code.h"

namespace brelvank {

namespace {

// More significant digits than this count as zeros: the value is built from
// the first eighteen only.
constexpr std::size_t significant_digits = 18;
// Far beyond any double; keeps the exponent arithmetic from overflowing
// however long the text is.
constexpr long exponent_limit = 1'000'000;

bool is_leading_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool is_blank(char c) { return is_leading_blank(c) || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

long saturated(long value) {
  if (value > exponent_limit) return exponent_limit;
  if (value < -exponent_limit) return -exponent_limit;
  return value;
}

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}
  bool at_end() const { return position_ >= text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[position_]; }
  bool take(char c) {
    if (at_end() || text_[position_] != c) return false;
    ++position_;
    return true;
  }
  bool take_either(char a, char b) { return take(a) || take(b); }
  void advance() { ++position_; }
  void skip_blanks() {
    while (!at_end() && is_blank(text_[position_])) ++position_;
  }
  void skip_leading_blanks() {
    while (!at_end() && is_leading_blank(text_[position_])) ++position_;
  }
  std::size_t position() const { return position_; }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

int digit_in_base(char c, unsigned base) {
  int digit = -1;
  if (is_digit(c)) digit = c - '0';
  if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
  return digit >= 0 && static_cast<unsigned>(digit) < base ? digit : -1;
}

// &H, &O or & and a digit: a whole number read as an unsigned one of up to 32
// bits, then taken in 16 bits two's complement when it fits there and no &
// follows, else in 32 bits. A sign after the prefix negates within that width.
ScannedNumber scan_based(Cursor& cursor) {
  cursor.advance();  // the &
  unsigned base = 8;
  if (cursor.take_either('H', 'h')) {
    base = 16;
  } else {
    cursor.take_either('O', 'o');
  }
  const bool negative = cursor.take('-');
  if (!negative) cursor.take('+');

  std::uint64_t digits = 0;
  bool beyond_32_bits = false;
  for (int digit; (digit = digit_in_base(cursor.peek(), base)) >= 0; cursor.advance()) {
    digits = digits * base + static_cast<unsigned>(digit);
    if (digits > 0xFFFF'FFFFu) {
      beyond_32_bits = true;
      digits = 0xFFFF'FFFFu;
    }
  }
  if (beyond_32_bits) raise_error(error::overflow);

  bool wide = digits > 0xFFFF;
  if (cursor.take('&')) {
    wide = true;
  } else if (cursor.take('%')) {
    if (wide) raise_error(error::type_mismatch);
  } else if (!cursor.take('!')) {
    cursor.take('#');
  }

  std::int64_t value = 0;
  if (wide) {
    const auto bits = static_cast<std::uint32_t>(negative ? 0u - digits : digits);
    value = static_cast<std::int32_t>(bits);
  } else {
    const auto bits = static_cast<std::uint16_t>(negative ? 0u - digits : digits);
    value = static_cast<std::int16_t>(bits);
  }
  return {store_single(static_cast<Extended>(value)), cursor.position()};
}

// A decimal number, blanks ignored wherever they stand, built exactly from its
// digit string and rounded once to double, then once to single.
ScannedNumber scan_decimal(Cursor& cursor) {
  cursor.skip_blanks();
  const bool negative = cursor.take('-');
  if (!negative) cursor.take('+');

  std::string digits;  // significant digits, without leading zeros
  long exponent = 0;   // the power of ten that scales the digit string
  bool point = false;
  std::size_t number_end = cursor.position();
  for (;;) {
    cursor.skip_blanks();
    const char c = cursor.peek();
    if (is_digit(c)) {
      if (digits.empty() && c == '0') {
        if (point) exponent = saturated(exponent - 1);
      } else if (digits.size() < significant_digits) {
        digits.push_back(c);
        if (point) exponent = saturated(exponent - 1);
      } else if (!point) {
        exponent = saturated(exponent + 1);
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    cursor.advance();
    number_end = cursor.position();
  }

  bool has_exponent = false;
  if (const char c = cursor.peek(); c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    has_exponent = true;
    cursor.advance();
    number_end = cursor.position();
    cursor.skip_blanks();
    const bool exponent_negative = cursor.take('-');
    if (exponent_negative || cursor.take('+')) number_end = cursor.position();
    long written = 0;
    for (;;) {
      cursor.skip_blanks();
      if (!is_digit(cursor.peek())) break;
      written = saturated(written * 10 + (cursor.peek() - '0'));
      cursor.advance();
      number_end = cursor.position();
    }
    exponent = saturated(exponent + (exponent_negative ? -written : written));
  }

  double magnitude = 0;
  if (!digits.empty()) {
    // Only digits and an exponent: no decimal point, so no locale matters.
    const std::string normalised = digits + "e" + std::to_string(exponent);
    magnitude = std::strtod(normalised.c_str(), nullptr);
  }
  // A number without digits is 0 whatever its sign.
  const double value = negative && !digits.empty() ? -magnitude : magnitude;

  std::size_t length = number_end;
  const bool whole = !point && !has_exponent;
  switch (cursor.peek()) {
    case '!':
    case '#':
      length = cursor.position() + 1;
      break;
    case '%':
      if (!whole || !(value >= -32768.0 && value <= 32767.0)) raise_error(error::type_mismatch);
      length = cursor.position() + 1;
      break;
    case '&':
      if (!whole || !(value >= -2147483648.0 && value <= 2147483647.0)) raise_error(error::type_mismatch);
      length = cursor.position() + 1;
      break;
    default:
      break;
  }
  if (std::isinf(value)) raise_error(error::overflow);
  return {store_single(value), length};
}

}  // namespace

ScannedNumber scan_number(std::string_view text) {
  Cursor cursor(text);
  cursor.skip_leading_blanks();
  if (cursor.peek() == '&') return scan_based(cursor);
  return scan_decimal(cursor);
}

}  // namespace brelvank
