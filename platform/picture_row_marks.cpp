#include "platform/picture_row_marks.h"

#include <algorithm>

namespace brelvank::platform {

PictureRowMarks::PictureRowMarks() { rows_holding_[0].set(); }

void PictureRowMarks::memory_written(std::span<const std::uint8_t, display_memory_size> memory,
                                     std::size_t offset, std::size_t length) {
  if (length == 0 || offset >= visible_bytes) return;
  const std::size_t end = std::min(visible_bytes, offset + std::min(length, visible_bytes));
  const std::size_t first_row = offset / surface_width;
  const std::size_t last_row = (end - 1) / surface_width;
  for (std::size_t y = first_row; y <= last_row; ++y) {
    for (PictureRows& rows : rows_holding_) rows.reset(y);
    const std::uint8_t* row = memory.data() + y * surface_width;
    for (int x = 0; x < surface_width; ++x) rows_holding_[row[x]].set(y);
    marked_.set(y);
  }
}

}  // namespace brelvank::platform
