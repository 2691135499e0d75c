#pragma once
// Which picture rows must be shown again. A palette write changes only the
// pixels that hold its entry, so the rows that hold each entry are kept, and
// re-learnt for the rows display memory writes touch; a palette write then
// marks exactly its entry's rows.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/graphics_surface.h"
#include "platform/sharp_scaler.h"

namespace brelvank::platform {

class PictureRowMarks {
 public:
  // Display memory starts cleared: entry 0 fills every row.
  PictureRowMarks();

  // length bytes from offset were written: their rows hold what they now
  // hold, and are marked. Bytes past the picture mark nothing.
  void memory_written(std::span<const std::uint8_t, display_memory_size> memory, std::size_t offset,
                      std::size_t length);
  // An entry's colour changed: the rows that hold it are marked.
  void palette_written(std::uint8_t entry) { marked_ |= rows_holding_[entry]; }
  void mark_all() { marked_.set(); }

  const PictureRows& rows_holding(std::uint8_t entry) const { return rows_holding_[entry]; }
  const PictureRows& marked() const { return marked_; }
  // The marked rows, leaving none marked.
  PictureRows take() {
    const PictureRows rows = marked_;
    marked_.reset();
    return rows;
  }

 private:
  std::array<PictureRows, palette_entries> rows_holding_{};
  PictureRows marked_;
};

}  // namespace brelvank::platform
