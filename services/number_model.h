// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The number model: every stored number is an IEEE single; expressions are
// evaluated in x87 extended precision (64-bit significand, round to nearest,
// ties to even) and rounded once when stored. The unit's unmasked exceptions
// (invalid operation, zero divide, overflow) are checked here explicitly and
// raise their error codes; underflow, denormal operands and inexact results
// pass silently.
//
// Where the compiler's long double is the x87 format it is the evaluation
// type; elsewhere (and with BRELVANK_SOFT_EXTENDED on) the software format,
// which gives the same results bit for bit. Only a power whose result is not
// exact can differ in its last bits: the x87's log2 and 2^x are within a
// unit, the software ones correctly rounded.

#include <cstdint>
#include <limits>

#include "services/soft_extended.h"

namespace brelvank {

using Single = float;
#if BRELVANK_SOFT_EXTENDED
using Extended = SoftExtended;
#else
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64,
              "evaluation needs the x87 extended format (64-bit significand)");
#endif
static_assert(std::numeric_limits<Single>::digits == 24 && std::numeric_limits<Single>::is_iec559,
              "storage needs IEEE single precision");

enum class Comparison { below, equal, above };

// Puts the evaluation unit in its working state: 64-bit precision, round to
// nearest. Called at start and again whenever an error is raised.
void set_control_word();

// Rounds once to single precision; a result beyond the single range (or not a
// number) raises 6. Values too small become denormals or zero without error.
Single store_single(Extended value);

// Extended-precision arithmetic with the unit's exception rules.
Extended add(Extended a, Extended b);
Extended subtract(Extended a, Extended b);
Extended multiply(Extended a, Extended b);
// Non-zero / 0 raises 11; 0 / 0 raises 6.
Extended divide(Extended a, Extended b);
Extended absolute_value(Extended value);

std::int16_t round_to_int16(Extended value);
std::int32_t round_to_int32(Extended value);
Extended int16_to_number(std::int16_t value);
Extended floor_value(Extended value);
Extended power(Extended base, Extended exponent);
Comparison compare_numbers(Extended a, Extended b);

// A counted loop's test: the counter runs on while not above the bound.
inline bool loop_continues(Single counter, Single bound) {
  return compare_numbers(counter, bound) != Comparison::above;
}
// A counted loop's step: +1 in extended precision, stored back as a single.
inline Single loop_step(Single counter) { return store_single(add(counter, 1.0f)); }

}  // namespace brelvank
