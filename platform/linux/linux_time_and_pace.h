// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The pace that runs the program at 10,000 ticks a second of real time, a
// little ahead of it, waking only for what must be shown or read; and the
// local time of day as of the moment the current tick is due.

#include <cstdint>
#include <functional>

#include "platform/show_schedule.h"
#include "platform/time_and_pace.h"

namespace brelvank::platform {

// The program runs ahead of real time in long slices and then waits, in one
// call, for real time or for a source of work (window, terminal, signals).
// Everything the program shows is shown at the moment of the show's own time
// it belongs to: a slice ends a little after each change to the picture, the
// pace waits for that tick's moment, and only then is the picture shown.
class LinuxPace final : public Pace {
 public:
  static constexpr std::int64_t ns_per_tick = 1'000'000'000 / static_cast<std::int64_t>(ticks_per_second);
  // How far the program may run ahead of real time. Its key reads answer
  // "no key" for moments that have not come yet, so a key is seen at most
  // this much show time after it arrives; it is also the longest wait.
  static constexpr std::uint64_t most_ticks_ahead = 240;
  static constexpr std::uint64_t ticks_to_show_a_change = ShowSchedule::ticks_to_show_a_change;
  // A chain of changes that never pauses (the speed brought down by F2 again
  // and again) changes faster than anyone can follow, and each present costs
  // the processor a quarter of a millisecond: it is shown at the end of
  // every other slice, some 20 times a second.
  static constexpr std::uint64_t ticks_between_chain_shows = 400;
  // Behind real time by more than this, the pace forgets the rest.
  static constexpr std::int64_t catch_up_limit_ns = 20'000'000;
  // Once a key waits for the program, what it does with it (the exit fade
  // and the end) runs this many ticks without waiting for real time.
  static constexpr std::uint64_t ticks_free_for_a_key = 1000;

  // The monotonic clock in nanoseconds.
  using Clock = std::function<std::int64_t()>;
  // Waits until the monotonic time until_ns, or less when a source has work;
  // true when it ended early for a source. A time already past only looks.
  using Wait = std::function<bool(std::int64_t until_ns)>;
  // What showing the picture as it stands came to: presented, nothing to
  // show, or too soon after the last present (the display's refresh), and
  // then the monotonic time from which it may be.
  struct ShowResult {
    bool presented = false;
    std::int64_t not_before_ns = 0;
  };
  using Show = std::function<ShowResult()>;

  // The real clocks, and a plain sleep for the wait.
  LinuxPace();
  // wall_clock: the real-time clock in nanoseconds since the epoch.
  LinuxPace(Clock clock, Wait wait, Clock wall_clock);

  // The wait on the platform's sources in place of the plain sleep.
  void set_wait(Wait wait) { wait_ = std::move(wait); }
  // The platform's own work after each wait: events, keys, signals.
  void set_slack_work(std::function<void()> work) { slack_work_ = std::move(work); }
  void set_show(Show show) { show_ = std::move(show); }
  // Two shows are at least this far apart: the display's refresh.
  void set_show_interval_ns(std::int64_t interval_ns);

  // The picture changed at the current tick.
  void picture_changed();
  // A key waits for the program: the ticks that follow run free for a while.
  void key_waiting();

  // Real time since the epoch at the moment the current tick is due, in
  // nanoseconds: the pace's origin plus the tick's time, however late this
  // runs. Before the first tick, the real-time clock itself.
  std::int64_t tick_wall_ns() const;
  // How far the current tick lies ahead of real time (negative: behind).
  std::int64_t lead_ns() const;

 protected:
  void on_slice() override;

 private:
  void start();
  std::int64_t due_ns(std::uint64_t tick) const {
    return origin_ns_ + static_cast<std::int64_t>(tick) * ns_per_tick;
  }
  // The last tick due no later than the monotonic time at_ns.
  std::uint64_t last_tick_due_by(std::int64_t at_ns) const;
  void catch_up(std::int64_t now);
  bool show_due() const { return schedule_.due(ticks_); }
  void show_now();
  // The slice ends where the lead allows, or sooner for a change to show.
  void end_slice();

  Clock clock_;
  Wait wait_;
  Clock wall_clock_;
  std::function<void()> slack_work_;
  Show show_;

  bool started_ = false;
  // Monotonic time of tick 0, taken at the first tick (the time the platform
  // spent starting up before it is never owed) and put on a hundredth.
  std::int64_t origin_ns_ = 0;
  // Real-time clock minus monotonic clock, taken with the origin.
  std::int64_t wall_offset_ns_ = 0;
  bool in_slice_ = false;
  std::uint64_t free_until_ = 0;
  // The slice's end as the lead allows it; a change to show ends it sooner.
  std::uint64_t lead_end_ = 1;

  // Until the window says otherwise, a display of 60 Hz.
  ShowSchedule schedule_{{.refresh_ticks = 167,
                          .ticks_between_chain_shows = ticks_between_chain_shows,
                          .ticks_reached_past_the_lead = 0,
                          .chain_at_slice_ends = true}};
};

// Local time of day as of the moment the pace's current tick is due, so
// that two readings lie exactly their ticks apart whatever the machine does.
class LinuxTimeOfDay final : public TimeOfDay {
 public:
  explicit LinuxTimeOfDay(const LinuxPace& pace) : pace_(pace) {}
  std::uint32_t hundredths_since_midnight() override;

 private:
  const LinuxPace& pace_;
};

}  // namespace brelvank::platform
