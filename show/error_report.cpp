// The program's one error handler.
#include "show/error_report_plan.h"
#include "show/show_control.h"

namespace brelvank {

void ShowControl::error_report() {
  poll();
  s_.display.set_text_screen();
  poll();
  s_.display.set_text_width(80, -1);
  poll();
  const ErrorCode code = s_.errors.current_error_code();
  const ErrorReportPlan plan = plan_error_report(v_.screen_flag == 1, v_.palette_flag == 1, code);
  if (plan.display_report) {
    for (std::string_view line :
         {"VGA not found.", "", "Kelvaro of VOLMERANTIS greats you", "", "Any key to continue.."}) {
      poll();
      s_.display.print_line(line);
    }
  } else {
    poll();
    s_.display.print_text("Error:");
    s_.display.print_number_line(static_cast<std::int16_t>(code));
    if (plan.file_line) {
      poll();
      s_.display.print_line(*plan.file_line);
    }
  }
  if (plan.wait_for_key) {
    poll();
    s_.reads.wait_keys(1);
  }
  poll();
  s_.end.end_program();
}

}  // namespace brelvank
