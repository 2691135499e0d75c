// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/record/screen_timeline.h"

#include <algorithm>
#include <bitset>
#include <map>
#include <optional>

namespace brelvank::record {

namespace {

using platform::PictureMemory;
using platform::SurfaceEvent;

// Whether two states look alike on the screen: the same visible memory and
// the same colour in every entry that a visible pixel holds.
class Likeness {
 public:
  explicit Likeness(const std::vector<PictureMemory>& memories) : memories_(memories) {}

  bool alike(const ShownFrame& a, const ShownFrame& b) {
    if (a.memory_index != b.memory_index &&
        !std::equal(memories_[a.memory_index].begin(),
                    memories_[a.memory_index].begin() + platform::visible_bytes,
                    memories_[b.memory_index].begin()))
      return false;
    const std::bitset<platform::palette_entries>& used = entries_used(a.memory_index);
    for (std::size_t entry = 0; entry < platform::palette_entries; ++entry) {
      if (used[entry] && a.palette[entry] != b.palette[entry]) return false;
    }
    return true;
  }

 private:
  const std::bitset<platform::palette_entries>& entries_used(std::uint32_t memory_index) {
    auto found = used_.find(memory_index);
    if (found != used_.end()) return found->second;
    std::bitset<platform::palette_entries> used;
    const PictureMemory& memory = memories_[memory_index];
    for (std::size_t i = 0; i < platform::visible_bytes; ++i) used.set(memory[i]);
    return used_.emplace(memory_index, used).first->second;
  }

  const std::vector<PictureMemory>& memories_;
  std::map<std::uint32_t, std::bitset<platform::palette_entries>> used_;
};

}  // namespace

std::vector<ShownFrame> shown_frames(const std::vector<SurfaceEvent>& events,
                                     const std::vector<PictureMemory>& memories, std::uint64_t end_tick,
                                     std::uint64_t final_hold_ticks, std::uint64_t from_ticks) {
  Likeness likeness(memories);
  // Every state that lasted past the end of a tick, with its start.
  std::vector<ShownFrame> states;
  ShownFrame state;
  bool open = false;
  std::optional<std::uint64_t> opened;
  std::uint64_t end = end_tick;
  for (std::size_t i = 0; i < events.size(); ++i) {
    const SurfaceEvent& event = events[i];
    switch (event.kind) {
      case SurfaceEvent::Kind::opened:
        if (!opened) opened = event.tick;
        open = true;
        break;
      case SurfaceEvent::Kind::memory:
        state.memory_index = event.memory_index;
        break;
      case SurfaceEvent::Kind::palette:
        state.palette[event.index] = event.colour;
        break;
      case SurfaceEvent::Kind::closed:
        open = false;
        break;
    }
    if (opened && !open) {
      // The window is gone: what it showed last stays in the picture.
      end = event.tick + final_hold_ticks;
      break;
    }
    const bool tick_ends = i + 1 == events.size() || events[i + 1].tick != event.tick;
    if (opened && tick_ends && (states.empty() || !likeness.alike(states.back(), state))) {
      state.start_tick = event.tick;
      states.push_back(state);
    }
  }
  if (!opened) return {};
  // What came before the start counts as none of its time, so the state
  // that was showing at the start is the first frame.
  const std::uint64_t origin = *opened + from_ticks;

  // Rounding the running total, not each duration, keeps the whole exact.
  // No frame is shorter than shortest_delay: the states from the first one
  // that would be go as one frame of the last of them, once together they
  // last long enough. So a moment of dark between two lights is not seen;
  // the light after it comes that much sooner.
  const auto hundredths_at = [&](std::uint64_t tick) {
    return (std::max(tick, origin) - origin + ticks_per_hundredth / 2) / ticks_per_hundredth;
  };
  std::vector<ShownFrame> frames;
  // States not yet in a frame, and since when (in hundredths).
  bool waiting = false;
  std::uint64_t waiting_since = 0;
  std::uint64_t last_end = 0;
  for (std::size_t i = 0; i < states.size(); ++i) {
    const std::uint64_t next =
        i + 1 < states.size() ? states[i + 1].start_tick : std::max(end, states[i].start_tick);
    const std::uint64_t from = waiting ? waiting_since : hundredths_at(states[i].start_tick);
    last_end = hundredths_at(next);
    if (last_end - from < shortest_delay) {
      waiting = true;
      waiting_since = from;
      continue;
    }
    waiting = false;
    const auto delay = static_cast<std::uint32_t>(last_end - from);
    if (!frames.empty() && likeness.alike(frames.back(), states[i])) {
      frames.back().delay += delay;
      continue;
    }
    frames.push_back(states[i]);
    frames.back().delay = delay;
  }
  // Short states at the end: their time goes to the frame before; a
  // recording shorter than one frame is one frame of its length.
  if (waiting && last_end > waiting_since) {
    const auto delay = static_cast<std::uint32_t>(last_end - waiting_since);
    if (frames.empty()) {
      frames.push_back(states.back());
      frames.back().delay = delay;
    } else {
      frames.back().delay += delay;
    }
  }
  return frames;
}

}  // namespace brelvank::record
