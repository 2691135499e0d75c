// SPDX-License-Identifier: GPL-2.0-or-later
#include "show/error_report_plan.h"

#include <gtest/gtest.h>

namespace brelvank {
namespace {

// Checks plan_error_report row by row against a table of flags and error codes. With the screen
// flag set, codes 5 and 53 give the same plan without a file message. With it clear, 53 and 64
// each bring a message, and the palette flag picks the file it names; the other codes tried bring
// none. Only 53 turns the plan's last field off.
TEST(ErrorReportPlan, DecisionTable) {
  struct Case {
    bool screen_flag;
    bool palette_flag;
    ErrorCode code;
    ErrorReportPlan plan;
  };
  const Case cases[] = {
      {true, false, 5, {true, std::nullopt, true}},
      {true, false, 53, {true, std::nullopt, true}},
      {false, true, 53, {false, "File: BRELVANK.QPL not found", false}},
      {false, true, 64, {false, "File: BRELVANK.QPL was not found, or is bad.", true}},
      {false, true, 5, {false, std::nullopt, true}},
      {false, true, 62, {false, std::nullopt, true}},
      {false, false, 53, {false, "File: BRELVANK.BIN not found", false}},
      {false, false, 64, {false, "File: BRELVANK.BIN was not found, or is bad.", true}},
      {false, false, 54, {false, std::nullopt, true}},
      {false, false, 11, {false, std::nullopt, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plan_error_report(c.screen_flag, c.palette_flag, c.code), c.plan)
        << "screen " << c.screen_flag << " palette " << c.palette_flag << " code " << c.code;
  }
}

}  // namespace
}  // namespace brelvank
