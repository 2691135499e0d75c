// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The number model's rules over an extended type: which results of the unit
// raise which error, how values are stored, rounded to integers and raised to
// a power. One text for the x87's own long double and for the software
// format, so that the two can only differ in their arithmetic.

#include <cmath>
#include <cstdint>

#include "services/error_code.h"
#include "services/extended_arithmetic.h"
#include "services/number_model.h"

namespace brelvank {

template <typename T>
struct NumberRules {
  using A = ExtendedArithmetic<T>;

  // An infinite or undefined result is the unit's overflow or invalid
  // operation; both raise 6 and so no such value ever reaches a later one.
  static T checked(T result) {
    if (!A::is_finite(result)) raise_error(error::overflow);
    return result;
  }

  static float store_single(T value) {
    if (A::is_nan(value)) raise_error(error::overflow);
    const float stored = A::to_single(value);
    if (std::isinf(stored)) raise_error(error::overflow);
    return stored;
  }

  static T add(T a, T b) { return checked(A::add(a, b)); }
  static T subtract(T a, T b) { return checked(A::subtract(a, b)); }
  static T multiply(T a, T b) { return checked(A::multiply(a, b)); }

  static T divide(T a, T b) {
    if (A::is_zero(b)) raise_error(A::is_zero(a) ? error::overflow : error::division_by_zero);
    return checked(A::divide(a, b));
  }

  static T absolute_value(T value) { return A::absolute(value); }

  template <typename Integer>
  static Integer round_to(T value, std::int64_t lowest, std::int64_t highest) {
    if (A::is_nan(value)) raise_error(error::overflow);
    const T rounded = A::nearest_whole(value);
    if (A::less(rounded, T(lowest)) || A::less(T(highest), rounded)) raise_error(error::overflow);
    return static_cast<Integer>(A::whole_to_integer(rounded));
  }
  static std::int16_t round_to_int16(T value) { return round_to<std::int16_t>(value, -32768, 32767); }
  static std::int32_t round_to_int32(T value) {
    return round_to<std::int32_t>(value, -2147483647 - 1, 2147483647);
  }

  static T int16_to_number(std::int16_t value) { return T(value); }
  static T floor_value(T value) { return A::floor(value); }

  // 2^(exponent × log2 base), split into a whole power of two and a
  // remainder of at most one half, so the scaling by 2^k is exact.
  static T power_of_positive(T base, T exponent) {
    const T t = A::multiply(exponent, A::log2(base));
    if (A::is_nan(t)) raise_error(error::overflow);
    if (A::less(T(16384), t)) raise_error(error::overflow);
    if (A::less(t, T(-16500))) return T(0);
    const T k = A::nearest_whole(t);
    const T fraction = A::exp2(A::subtract(t, k));
    return checked(A::scale(fraction, static_cast<int>(A::whole_to_integer(k))));
  }

  static T power(T base, T exponent) {
    if (A::is_nan(base) || A::is_nan(exponent)) raise_error(error::overflow);
    if (A::is_zero(exponent)) return T(1);
    if (A::is_zero(base)) {
      if (A::less(exponent, T(0))) raise_error(error::illegal_function_call);
      return T(0);
    }
    if (A::less(T(0), base)) return power_of_positive(base, exponent);
    if (!A::equal(A::floor(exponent), exponent)) raise_error(error::illegal_function_call);
    const T magnitude = power_of_positive(A::negate(base), exponent);
    return A::whole_is_odd(exponent) ? A::negate(magnitude) : magnitude;
  }

  static Comparison compare_numbers(T a, T b) {
    if (A::is_nan(a) || A::is_nan(b)) raise_error(error::overflow);
    if (A::less(a, b)) return Comparison::below;
    if (A::less(b, a)) return Comparison::above;
    return Comparison::equal;
  }
};

}  // namespace brelvank
