// SPDX-License-Identifier: GPL-2.0-or-later
// The program's one error handler.
#include "show/error_report_plan.h"
#include "show/show_control.h"

namespace brelvank {

// Switches to an 80-column text screen, prints what plan_error_report chose for the current error,
// waits for a key if the plan asks, and ends the program.
void ShowControl::error_report() {
  poll();
  services_.display.set_text_screen();
  poll();
  services_.display.set_text_width(80, -1);
  poll();
  const ErrorCode code = services_.errors.current_error_code();
  // Only a flag equal to exactly 1 counts as set.
  const ErrorReportPlan plan = plan_error_report(state_.screen_flag == 1, state_.palette_flag == 1, code);
  if (plan.display_report) {
    for (std::string_view line :
         {"VGA not found.", "", "Kelvaro of VOLMERANTIS greats you", "", "Any key to continue.."}) {
      poll();
      services_.display.print_line(line);
    }
  } else {
    poll();
    services_.display.print_text("Error:");
    // Narrowed to 16 bits as in the plan, so the printed number is the one that selected the file
    // line.
    services_.display.print_number_line(static_cast<std::int16_t>(code));
    if (plan.file_line) {
      poll();
      services_.display.print_line(*plan.file_line);
    }
  }
  if (plan.wait_for_key) {
    poll();
    services_.reads.wait_keys(1);
  }
  poll();
  services_.end.end_program();
}

}  // namespace brelvank
