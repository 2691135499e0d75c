// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Which picture rows must be shown again. A palette write changes only the
// pixels that hold its entry, so the rows that hold each entry are kept, and
// re-learnt for the rows display memory writes touch; a palette write then
// marks exactly its entry's rows. Each entry's columns are kept as a span
// that holds all of its pixels (a bulb's few columns), so that only that part
// of the rows is drawn again.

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
  // All of display memory was cleared to 0: the same as a whole picture of
  // entry 0 written, learnt without reading 64000 bytes.
  void memory_cleared();
  // An entry's colour changed: the rows that hold it are marked, within its columns.
  void palette_written(std::uint8_t entry);

  const PictureRows& rows_holding(std::uint8_t entry) const { return rows_holding_[entry]; }
  // Never narrower than the entry's pixels; after a whole new picture, exactly as wide.
  const PictureColumns& columns_holding(std::uint8_t entry) const { return columns_holding_[entry]; }
  const PictureRows& marked() const { return marks_.rows; }
  const PictureColumns& marked_columns() const { return marks_.columns; }

  // A marked part of the picture: these rows, within these columns.
  struct Area {
    PictureRows rows;
    PictureColumns columns = PictureColumns::none();
  };
  // The marks as a few areas, so that two bulbs side by side are drawn
  // without the columns between them; areas whose columns meet become one.
  static constexpr std::size_t most_areas = 8;
  struct Marks {
    PictureRows rows;  // all marked rows, and all their columns
    PictureColumns columns = PictureColumns::none();
    std::array<Area, most_areas> areas{};
    std::size_t area_count = 0;
    std::span<const Area> marked_areas() const { return std::span(areas).first(area_count); }
  };
  // What is marked, leaving nothing marked.
  Marks take() {
    const Marks marks = marks_;
    marks_ = {};
    return marks;
  }

 private:
  std::array<PictureRows, palette_entries> rows_holding_{};
  std::array<PictureColumns, palette_entries> columns_holding_{};
  void mark(const PictureRows& rows, PictureColumns columns);

  Marks marks_;
};

}  // namespace brelvank::platform
