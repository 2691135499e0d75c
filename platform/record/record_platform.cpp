// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/record/record_platform.h"

#include "platform/pc_scan_codes.h"

namespace brelvank::platform {

RecordPlatform::RecordPlatform(const std::vector<ScriptedKey>& keys) : keys_(keys) {
  surface_.observe_openings([this] { opened(); });
  pace_.every_slice([this] {
    if (stop_tick_ != 0 && pace_.ticks() >= stop_tick_) stop_now();
    answer_report();
  });
}

void RecordPlatform::opened() {
  if (opened_at_) return;
  opened_at_ = pace_.ticks();
  // A key at 0 comes at the next tick: the opening tick is already under way.
  for (const ScriptedKey& key : keys_) {
    pace_.at_tick(*opened_at_ + key.tick, [this, codes = key.codes] {
      for (std::uint8_t code : codes) keyboard_.deliver(code);
    });
  }
  if (stop_after_) stop_at(*stop_after_);
}

void RecordPlatform::stop_at(std::uint64_t tick) {
  stop_after_ = tick;
  if (!opened_at_) return;
  stop_tick_ = *opened_at_ + tick;
  pace_.at_tick(stop_tick_, [] {});
}

void RecordPlatform::stop_soon() {
  stop_tick_ = pace_.ticks() + 1;
  pace_.slice_soon();
}

void RecordPlatform::stop_now() {
  if (stopped_ || process_.control() == nullptr) return;
  stopped_ = true;
  process_.control()->close_requested();
}

void RecordPlatform::answer_report() {
  // A report on the text screen may wait for a key; nobody sits at a
  // recording, so each new piece of text is answered with Enter.
  if (console_.text().size() == answered_length_) return;
  answered_length_ = console_.text().size();
  keyboard_.deliver(scan::enter);
  keyboard_.deliver(scan::break_of(scan::enter));
}

}  // namespace brelvank::platform
