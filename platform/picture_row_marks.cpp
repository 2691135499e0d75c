// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/picture_row_marks.h"

#include <algorithm>

namespace brelvank::platform {

PictureRowMarks::PictureRowMarks() {
  columns_holding_.fill(PictureColumns::none());
  rows_holding_[0].set();
  columns_holding_[0] = {};
}

void PictureRowMarks::memory_cleared() {
  rows_holding_.fill({});
  rows_holding_[0].set();
  columns_holding_.fill(PictureColumns::none());
  columns_holding_[0] = {};
  mark(every_picture_row(), {});
}

void PictureRowMarks::palette_written(std::uint8_t entry) {
  if (rows_holding_[entry].none()) return;
  mark(rows_holding_[entry], columns_holding_[entry]);
}

void PictureRowMarks::mark(const PictureRows& rows, PictureColumns columns) {
  marks_.rows |= rows;
  marks_.columns.include(columns);
  // How many columns lie between an area and a span; 0 when they meet.
  const auto apart = [](const Area& area, const PictureColumns& span) {
    return std::max(0, std::max(area.columns.first, span.first) - std::min(area.columns.last, span.last) - 1);
  };
  // Into the area whose columns meet these, or into a new one; with no room
  // left, into the nearest.
  Area* into = nullptr;
  for (Area& area : std::span(marks_.areas).first(marks_.area_count)) {
    if (into == nullptr || apart(area, columns) < apart(*into, columns)) into = &area;
  }
  if ((into == nullptr || apart(*into, columns) > 0) && marks_.area_count < most_areas) {
    marks_.areas[marks_.area_count++] = {rows, columns};
    return;
  }
  into->rows |= rows;
  into->columns.include(columns);
  // Grown, it may now meet others: they become one with it.
  for (std::size_t k = 0; k < marks_.area_count;) {
    Area& other = marks_.areas[k];
    if (&other == into || apart(other, into->columns) > 0) {
      ++k;
      continue;
    }
    into->rows |= other.rows;
    into->columns.include(other.columns);
    const bool into_was_last = into == &marks_.areas[marks_.area_count - 1];
    other = marks_.areas[--marks_.area_count];
    if (into_was_last) into = &other;
    k = 0;
  }
}

void PictureRowMarks::memory_written(std::span<const std::uint8_t, display_memory_size> memory,
                                     std::size_t offset, std::size_t length) {
  if (length == 0 || offset >= visible_bytes) return;
  const std::size_t end = std::min(visible_bytes, offset + std::min(length, visible_bytes));
  const std::size_t first_row = offset / surface_width;
  const std::size_t last_row = (end - 1) / surface_width;
  // A whole new picture: every span learnt afresh, as narrow as it can be.
  if (offset == 0 && end == visible_bytes) columns_holding_.fill(PictureColumns::none());
  PictureRows written;
  for (std::size_t y = first_row; y <= last_row; ++y) {
    for (PictureRows& rows : rows_holding_) rows.reset(y);
    const std::uint8_t* row = memory.data() + y * surface_width;
    for (int x = 0; x < surface_width; ++x) {
      rows_holding_[row[x]].set(y);
      columns_holding_[row[x]].include({x, x});
    }
    written.set(y);
  }
  if (first_row == last_row) {
    mark(written, {static_cast<int>(offset % surface_width), static_cast<int>((end - 1) % surface_width)});
  } else {
    mark(written, {});
  }
}

}  // namespace brelvank::platform
