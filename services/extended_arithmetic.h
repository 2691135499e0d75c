// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The handful of primitives that the number model's rules are written in,
// for each extended type: the x87's own long double where the compiler has
// it, and the software format. Both give the unit's results with its
// exceptions masked; the rules decide which of those results raise errors.

#include <cmath>
#include <cstdint>

#include "services/soft_extended.h"

namespace brelvank {

template <typename T>
struct ExtendedArithmetic;

#if BRELVANK_HAVE_X87_EXTENDED
template <>
struct ExtendedArithmetic<long double> {
  using T = long double;
  static T add(T a, T b) { return a + b; }
  static T subtract(T a, T b) { return a - b; }
  static T multiply(T a, T b) { return a * b; }
  static T divide(T a, T b) { return a / b; }
  static T negate(T value) { return -value; }
  static T absolute(T value) { return std::fabs(value); }
  static bool is_nan(T value) { return std::isnan(value); }
  static bool is_finite(T value) { return std::isfinite(value); }
  static bool is_zero(T value) { return value == 0; }
  static bool less(T a, T b) { return a < b; }
  static bool equal(T a, T b) { return a == b; }
  static T floor(T value) { return std::floor(value); }
  static T nearest_whole(T value) { return std::nearbyint(value); }
  static std::int64_t whole_to_integer(T whole) { return static_cast<std::int64_t>(whole); }
  static bool whole_is_odd(T whole) { return std::fabs(std::fmod(whole, 2.0L)) == 1; }
  static T scale(T value, int power) { return std::ldexp(value, power); }
  static T log2(T value) { return std::log2(value); }
  static T exp2(T value) { return std::exp2(value); }
  static float to_single(T value) {
    // Through memory, so that the rounding to single really happens here.
    const volatile float stored = static_cast<float>(value);
    return stored;
  }
};
#endif

template <>
struct ExtendedArithmetic<SoftExtended> {
  using T = SoftExtended;
  static T add(T a, T b) { return extended_add(a, b); }
  static T subtract(T a, T b) { return extended_subtract(a, b); }
  static T multiply(T a, T b) { return extended_multiply(a, b); }
  static T divide(T a, T b) { return extended_divide(a, b); }
  static T negate(T value) { return extended_negate(value); }
  static T absolute(T value) { return extended_absolute(value); }
  static bool is_nan(T value) { return extended_is_nan(value); }
  static bool is_finite(T value) { return extended_is_finite(value); }
  static bool is_zero(T value) { return extended_compare(value, T{}) == Ordering::equal; }
  static bool less(T a, T b) { return extended_compare(a, b) == Ordering::below; }
  static bool equal(T a, T b) { return extended_compare(a, b) == Ordering::equal; }
  static T floor(T value) { return extended_floor(value); }
  static T nearest_whole(T value) { return extended_nearest_whole(value); }
  static std::int64_t whole_to_integer(T whole) { return extended_whole_to_integer(whole); }
  static bool whole_is_odd(T whole) { return extended_whole_is_odd(whole); }
  static T scale(T value, int power) { return extended_scale(value, power); }
  static T log2(T value) { return extended_log2(value); }
  static T exp2(T value) { return extended_exp2(value); }
  static float to_single(T value) { return static_cast<float>(value); }
};

}  // namespace brelvank
