// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/error_report_plan.h"

namespace brelvank {

// Decides by precedence: the screen flag overrides the code altogether, then the palette flag
// selects which file codes 53 and 64 name.
ErrorReportPlan plan_error_report(bool screen_flag_set, bool palette_flag_set, ErrorCode code) {
  if (screen_flag_set) return {true, std::nullopt, true};
  // The code is compared as a 16-bit integer.
  const auto code16 = static_cast<std::int16_t>(code);
  if (palette_flag_set) {
    if (code16 == 53) return {false, "File: BRELVANK.QPL not found", false};
    if (code16 == 64) return {false, "File: BRELVANK.QPL was not found, or is bad.", true};
    return {false, std::nullopt, true};
  }
  // With neither flag set, 53 names the file without waiting, while 7 names none but waits.
  if (code16 == 53) return {false, "File: BRELVANK.BIN not found", false};
  if (code16 == 64) return {false, "File: BRELVANK.BIN was not found, or is bad.", true};
  return {false, std::nullopt, true};
}

}  // namespace brelvank
