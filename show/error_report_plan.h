// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// What the error report shows and whether it waits, decided from the two
// phase flags and the error code alone.

#include <optional>
#include <string_view>

#include "services/error_code.h"

namespace brelvank {

struct ErrorReportPlan {
  bool display_report;                        // "VGA not found." and the greeting
  std::optional<std::string_view> file_line;  // after "Error:" and the code
  bool wait_for_key;
  friend bool operator==(const ErrorReportPlan&, const ErrorReportPlan&) = default;
};

ErrorReportPlan plan_error_report(bool screen_flag_set, bool palette_flag_set, ErrorCode code);

}  // namespace brelvank
