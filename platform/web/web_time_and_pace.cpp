#include "platform/web/web_time_and_pace.h"

#include <cmath>

#include "platform/web/page_bridge.h"

namespace brelvank::platform {

std::uint32_t WebTimeOfDay::hundredths_since_midnight() {
  const double hundredths = std::floor(page::milliseconds_since_midnight() / 10.0);
  // A leap second would show as second 60; keep it inside the day.
  return hundredths > 8639999.0 ? 8639999u : static_cast<std::uint32_t>(hundredths);
}

WebPace::WebPace() : origin_ms_(page::now_ms()) { slice_end_ = ticks_per_slice; }

void WebPace::on_slice() {
  slice_end_ = ticks_ + ticks_per_slice;
  constexpr double ms_per_tick = 1000.0 / static_cast<double>(ticks_per_second);
  if (slack_work_) slack_work_();

  const double due_ms = origin_ms_ + static_cast<double>(ticks_) * ms_per_tick;
  const double now = page::now_ms();
  if (now < due_ms) {
    // The page's event loop runs while the program sleeps: keys, frames, timers.
    page::sleep_ms(static_cast<unsigned>(std::ceil(due_ms - now)));
  } else if (now - due_ms > catch_up_limit_ms) {
    origin_ms_ += now - due_ms - catch_up_limit_ms;
  }
}

}  // namespace brelvank::platform
