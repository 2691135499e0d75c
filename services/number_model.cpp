// SPDX-License-Identifier: GPL-2.0-or-later
#include "services/number_model.h"

#include <cstdint>

#include "services/number_rules.h"

namespace brelvank {

namespace {
using Rules = NumberRules<Extended>;
}  // namespace

void set_control_word() {
#if BRELVANK_HAVE_X87_EXTENDED
  // 64-bit precision, round to nearest, all exceptions masked in hardware:
  // the unmasked exceptions of the number model are tested in software here,
  // so that a failure raises its error code rather than a signal.
  const std::uint16_t control_word = 0x037F;
  asm volatile("fldcw %0" : : "m"(control_word));
#endif
}

Single store_single(Extended value) { return Rules::store_single(value); }
Extended add(Extended a, Extended b) { return Rules::add(a, b); }
Extended subtract(Extended a, Extended b) { return Rules::subtract(a, b); }
Extended multiply(Extended a, Extended b) { return Rules::multiply(a, b); }
Extended divide(Extended a, Extended b) { return Rules::divide(a, b); }
Extended absolute_value(Extended value) { return Rules::absolute_value(value); }
std::int16_t round_to_int16(Extended value) { return Rules::round_to_int16(value); }
std::int32_t round_to_int32(Extended value) { return Rules::round_to_int32(value); }
Extended int16_to_number(std::int16_t value) { return Rules::int16_to_number(value); }
Extended floor_value(Extended value) { return Rules::floor_value(value); }
Extended power(Extended base, Extended exponent) { return Rules::power(base, exponent); }
Comparison compare_numbers(Extended a, Extended b) { return Rules::compare_numbers(a, b); }

}  // namespace brelvank
