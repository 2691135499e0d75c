// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The browser's clock of day, and the pace run in slices with the browser's
// event loop between them, so that the page never blocks.

#include <cstdint>
#include <functional>

#include "platform/show_schedule.h"
#include "platform/time_and_pace.h"

namespace brelvank::platform {

// Every wake-up of a page's timer costs its main thread far more than a
// slice of the program's own work, so the pace wakes only when it must: at
// the end of a long slice, at the moment a change to the picture is due to
// be seen, and for a key. It runs ahead of real time by a slice at most and
// shows the picture as it stands at a moment of the show's own time: a slice
// ends a little after each change, and the pace sleeps until that moment
// before the picture is shown.
class WebPace final : public Pace {
 public:
  // The longest the program runs ahead of real time: 24 ms, 240 ticks. Its
  // key reads answer "no key" for moments that have not come yet, so a key
  // takes effect at most this much show time after it arrives.
  static constexpr std::uint64_t most_ticks_ahead = 240;
  static constexpr std::uint64_t ticks_to_show_a_change = ShowSchedule::ticks_to_show_a_change;
  // A chain of changes that never pauses is shown once per animation frame,
  // 16 ms; when a frame has not come yet, the show is looked at again 4 ms on.
  static constexpr std::uint64_t ticks_between_shows = 160;
  static constexpr std::uint64_t ticks_to_look_again = 40;
  // The page's timers fire up to about this much early by its own clock; a
  // wake-up that early is on time (sleeping the rest would cost a wake-up
  // of its own).
  static constexpr double early_wake_ms = 1.0;
  // Behind real time by more than this (a busy machine, a hidden tab whose
  // timers the browser slows down), the pace forgets the rest.
  static constexpr double catch_up_limit_ms = 20.0;
  // Once a key waits for the program, what it does with it (the exit fade
  // and the end) runs this many ticks without waiting for real time.
  static constexpr std::uint64_t ticks_free_for_a_key = 1000;

  // A monotonic clock in milliseconds.
  using Clock = std::function<double()>;
  // Gives the page's event loop this many milliseconds; true when a key or a
  // request to stop ended it early.
  using Sleep = std::function<bool(double)>;
  // What showing the picture as it stands came to.
  enum class Shown { presented, nothing_changed, no_frame_yet };
  using Show = std::function<Shown()>;

  // wall_clock: local time of day in milliseconds since midnight.
  WebPace(Clock clock, Sleep sleep, Clock wall_clock);

  // Work done after each sleep, in step with real time: keys.
  void set_slack_work(std::function<void()> work) { slack_work_ = std::move(work); }
  void set_show(Show show) { show_ = std::move(show); }

  // The picture changed at the current tick.
  void picture_changed();
  // A key waits for the program: the ticks that follow run free for a while.
  void key_waiting();

  // Local time in milliseconds since midnight at the moment the current tick
  // is due, however late this runs.
  double tick_ms_since_midnight() const;

 protected:
  void on_slice() override;

 private:
  double due_ms(std::uint64_t tick) const;
  std::uint64_t last_tick_due_by(double at_ms) const;
  bool show_due() const { return schedule_.due(ticks_); }
  void show_now();
  void end_slice();

  Clock clock_;
  Sleep sleep_;
  std::function<void()> slack_work_;
  Show show_;
  double origin_ms_;       // real time of tick 0
  double wall_offset_ms_;  // local time since midnight, less the clock, at the origin
  bool in_slice_ = false;
  std::uint64_t free_until_ = 0;
  std::uint64_t lead_end_ = 1;

  // Each wake-up costs the page's main thread far more than the ticks of a
  // slice, so a slice runs as far as the lead allows, and a show past its
  // end is reached in the next slice: the page's sleep takes even a few
  // milliseconds as asked (a nested timer would wait 4 ms at least).
  ShowSchedule schedule_{{.refresh_ticks = ticks_between_shows,
                          .ticks_between_chain_shows = ticks_between_shows,
                          .ticks_reached_past_the_lead = 0,
                          .chain_at_slice_ends = false}};
};

// Local time from the browser's clock as of the moment the current tick is
// due: the program runs ahead of real time and then sleeps, and a reading
// that comes late must not see the lateness, so two readings lie exactly
// their ticks apart and the calibration measures them, not the machine.
class WebTimeOfDay final : public TimeOfDay {
 public:
  explicit WebTimeOfDay(const WebPace& pace) : pace_(pace) {}
  std::uint32_t hundredths_since_midnight() override;

 private:
  const WebPace& pace_;
};

}  // namespace brelvank::platform
