// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A surface that shows nothing and remembers everything: each opening,
// memory change, palette write and closing, with the tick of the pace it
// happened at. The recorder turns this log into the frames the window would
// have shown.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/indexed_screen.h"
#include "platform/time_and_pace.h"

namespace brelvank::platform {

using PictureMemory = std::array<std::uint8_t, display_memory_size>;

struct SurfaceEvent {
  enum class Kind : std::uint8_t { opened, memory, palette, closed };
  std::uint64_t tick = 0;
  Kind kind = Kind::opened;
  std::uint8_t index = 0;          // palette: the entry written
  PaletteRegister colour;          // palette: its new colour
  std::uint32_t memory_index = 0;  // memory: which snapshot of memories()
};

class RecordSurface final : public IndexedSurface {
 public:
  explicit RecordSurface(const Pace& pace) : pace_(pace) {}

  bool available() override { return true; }
  void open() override;
  void close() override;
  bool is_open() const override { return open_; }

  const std::vector<SurfaceEvent>& events() const { return events_; }
  // Display memory at each memory event, in order.
  const std::vector<PictureMemory>& memories() const { return memories_; }
  // Called after every palette write, for a recorder that watches the show.
  void observe_palette_writes(std::function<void(std::uint8_t, PaletteRegister)> observer) {
    palette_observer_ = std::move(observer);
  }
  // Called after every opening, for a platform that counts from it.
  void observe_openings(std::function<void()> observer) { opening_observer_ = std::move(observer); }

 private:
  // Every change, however small, is a snapshot of all of display memory.
  void memory_written(std::size_t offset, std::size_t length) override;
  void palette_written(std::uint8_t index, PaletteRegister colour, bool changed) override;

  const Pace& pace_;
  bool open_ = false;
  std::vector<SurfaceEvent> events_;
  std::vector<PictureMemory> memories_;
  std::function<void(std::uint8_t, PaletteRegister)> palette_observer_;
  std::function<void()> opening_observer_;
};

}  // namespace brelvank::platform
