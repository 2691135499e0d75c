// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A clock and a pace driven by the test: every tick can run scripted actions
// (keys, clock changes), so a whole run is reproducible.

#include <cstdint>
#include <functional>
#include <map>

#include "platform/time_and_pace.h"

namespace brelvank::platform {

class MemoryTimeOfDay final : public TimeOfDay {
 public:
  std::uint32_t hundredths_since_midnight() override {
    ++readings_;
    return source_ ? source_() : hundredths_;
  }
  void set(std::uint32_t hundredths) { hundredths_ = hundredths; }
  // A function of the pace's ticks, for instance, in place of the fixed value.
  void set_source(std::function<std::uint32_t()> source) { source_ = std::move(source); }
  int readings() const { return readings_; }

 private:
  std::uint32_t hundredths_ = 0;
  std::function<std::uint32_t()> source_;
  int readings_ = 0;
};

class MemoryPace final : public Pace {
 public:
  // Runs action when the pace reaches tick number at (1 is the first tick).
  void at_tick(std::uint64_t at, std::function<void()> action) { scheduled_.emplace(at, std::move(action)); }
  // Runs after every tick.
  void on_every_tick(std::function<void()> action) { every_tick_ = std::move(action); }

 protected:
  void on_slice() override {
    slice_end_ = ticks_ + 1;
    for (auto it = scheduled_.begin(); it != scheduled_.end() && it->first <= ticks_;) {
      auto action = std::move(it->second);
      it = scheduled_.erase(it);
      action();
    }
    if (every_tick_) every_tick_();
  }

 private:
  std::multimap<std::uint64_t, std::function<void()>> scheduled_;
  std::function<void()> every_tick_;
};

}  // namespace brelvank::platform
