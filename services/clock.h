// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Seconds since midnight, from the platform's time of day in hundredths.

#include "platform/time_and_pace.h"
#include "services/number_model.h"

namespace brelvank {

inline Single clock_seconds(platform::TimeOfDay& time_of_day) {
  const Extended hundredths = time_of_day.hundredths_since_midnight();
  return store_single(divide(hundredths, 100.0f));
}

}  // namespace brelvank
