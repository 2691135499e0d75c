// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/record/record_surface.h"

#include <algorithm>

namespace brelvank::platform {

void RecordSurface::open() {
  screen().clear();
  open_ = true;
  events_.push_back({pace_.ticks(), SurfaceEvent::Kind::opened, 0, {}, 0});
  // The opened window shows cleared memory before anything is written.
  memory_changed();
  if (opening_observer_) opening_observer_();
}

void RecordSurface::close() {
  if (!open_) return;
  open_ = false;
  events_.push_back({pace_.ticks(), SurfaceEvent::Kind::closed, 0, {}, 0});
}

void RecordSurface::memory_written(std::size_t, std::size_t) {
  // The picture is written once at start-up, so a copy per change is cheap;
  // the show itself only writes the palette.
  const auto memory = screen().memory();
  memories_.emplace_back();
  std::ranges::copy(memory, memories_.back().begin());
  events_.push_back(
      {pace_.ticks(), SurfaceEvent::Kind::memory, 0, {}, static_cast<std::uint32_t>(memories_.size() - 1)});
}

void RecordSurface::palette_written(std::uint8_t index, PaletteRegister colour, bool) {
  events_.push_back({pace_.ticks(), SurfaceEvent::Kind::palette, index, colour, 0});
  if (palette_observer_) palette_observer_(index, colour);
}

}  // namespace brelvank::platform
