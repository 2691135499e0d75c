// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The error code that a piece of code raises, for expectations in tables.

#include <optional>

#include "services/error_code.h"

namespace brelvank {

template <typename F>
std::optional<ErrorCode> raised_by(F&& f) {
  try {
    f();
  } catch (const ErrorRaised& raised) {
    return raised.code;
  }
  return std::nullopt;
}

}  // namespace brelvank
