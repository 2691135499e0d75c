// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The random generator: a 24-bit linear congruential sequence that the show
// never seeds, so every run draws the same values.

#include <cstdint>

#include "services/number_model.h"

namespace brelvank {

class RandomGenerator {
 public:
  static constexpr std::uint32_t start_state = 0x50000;

  // The next value, a multiple of 2^-24 from 0 to 1 - 2^-24.
  Single random_unit() {
    // 24-bit arithmetic: the state never leaves the low 24 bits of the word.
    random_state_ = (random_state_ * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<Single>(random_state_) / 16777216.0f;
  }
  std::uint32_t random_state() const { return random_state_; }

 private:
  std::uint32_t random_state_ = start_state;
};

}  // namespace brelvank
