#include "services/number_model.h"

#include <cmath>
#include <cstdint>

#include "services/error_code.h"

namespace brelvank {

namespace {

// An infinite or undefined result is the unit's overflow or invalid
// operation; both raise 6 and so no such value ever reaches a later operation.
Extended checked(Extended result) {
  if (!std::isfinite(result)) raise_error(error::overflow);
  return result;
}

}  // namespace

void set_control_word() {
  // 64-bit precision, round to nearest, all exceptions masked in hardware:
  // the unmasked exceptions of the number model are tested in software here,
  // so that a failure raises its error code rather than a signal.
  const std::uint16_t control_word = 0x037F;
  asm volatile("fldcw %0" : : "m"(control_word));
}

Single store_single(Extended value) {
  if (std::isnan(value)) raise_error(error::overflow);
  const volatile Single stored = static_cast<Single>(value);
  if (std::isinf(stored)) raise_error(error::overflow);
  return stored;
}

Extended add(Extended a, Extended b) { return checked(a + b); }
Extended subtract(Extended a, Extended b) { return checked(a - b); }
Extended multiply(Extended a, Extended b) { return checked(a * b); }

Extended divide(Extended a, Extended b) {
  if (b == 0) raise_error(a == 0 ? error::overflow : error::division_by_zero);
  return checked(a / b);
}

std::int16_t round_to_int16(Extended value) {
  if (std::isnan(value)) raise_error(error::overflow);
  const Extended rounded = std::nearbyint(value);
  if (rounded < -32768.0L || rounded > 32767.0L) raise_error(error::overflow);
  return static_cast<std::int16_t>(rounded);
}

std::int32_t round_to_int32(Extended value) {
  if (std::isnan(value)) raise_error(error::overflow);
  const Extended rounded = std::nearbyint(value);
  if (rounded < -2147483648.0L || rounded > 2147483647.0L) raise_error(error::overflow);
  return static_cast<std::int32_t>(rounded);
}

Extended int16_to_number(std::int16_t value) { return value; }

Extended floor_value(Extended value) { return std::floor(value); }

namespace {

Extended power_of_positive(Extended base, Extended exponent) {
  // 2^(exponent × log2 base), split into a whole power of two and a remainder
  // of at most one half, so the scaling by 2^k is exact.
  const Extended t = exponent * std::log2(base);
  if (std::isnan(t)) raise_error(error::overflow);
  if (t > 16384.0L) raise_error(error::overflow);
  if (t < -16500.0L) return 0.0L;
  const Extended k = std::nearbyint(t);
  const Extended fraction = std::exp2(t - k);
  return checked(std::ldexp(fraction, static_cast<int>(k)));
}

}  // namespace

Extended power(Extended base, Extended exponent) {
  if (std::isnan(base) || std::isnan(exponent)) raise_error(error::overflow);
  if (exponent == 0) return 1.0L;
  if (base == 0) {
    if (exponent < 0) raise_error(error::illegal_function_call);
    return 0.0L;
  }
  if (base > 0) return power_of_positive(base, exponent);
  if (std::floor(exponent) != exponent) raise_error(error::illegal_function_call);
  const Extended magnitude = power_of_positive(-base, exponent);
  const bool odd = std::fmod(exponent, 2.0L) != 0;
  return odd ? -magnitude : magnitude;
}

Comparison compare_numbers(Extended a, Extended b) {
  if (std::isnan(a) || std::isnan(b)) raise_error(error::overflow);
  if (a < b) return Comparison::below;
  if (a > b) return Comparison::above;
  return Comparison::equal;
}

}  // namespace brelvank
