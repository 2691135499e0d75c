// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/record/frame_renderer.h"

#include <algorithm>
#include <cstring>

namespace brelvank::record {

using platform::PictureRows;

// Draws frames into image_ and reports where each differs from its predecessor, kept in before_.
// For each frame, draw() first saves the bands drawn last, then lets rows_to_redo() choose the
// picture rows, has the scaler redraw them, and compares the two images band by band. The memories
// are held by reference and must outlive the renderer. Scale 2 gives 640 by 480.
FrameRenderer::FrameRenderer(int scale, const std::vector<platform::PictureMemory>& memories)
    : memories_(memories),
      image_(platform::surface_width * scale, platform::surface_width * scale * 3 / 4),
      before_(image_.width, image_.height) {}

// Must run while drawn_ still describes the previous frame. Equal visible bytes count as the same
// memory even under another index, so rows_of_entry_ stays right for them.
PictureRows FrameRenderer::rows_to_redo(const ShownFrame& frame) {
  const platform::PictureMemory& memory = memories_[frame.memory_index];
  const bool same_memory = drawn_ && (drawn_->memory_index == frame.memory_index ||
                                      std::equal(memory.begin(), memory.begin() + platform::visible_bytes,
                                                 memories_[drawn_->memory_index].begin()));
  if (!same_memory) {
    rows_of_entry_ = {};
    for (int y = 0; y < platform::surface_height; ++y) {
      for (int x = 0; x < platform::surface_width; ++x)
        rows_of_entry_[memory[static_cast<std::size_t>(y * platform::surface_width + x)]].set(
            static_cast<std::size_t>(y));
    }
    return platform::every_picture_row();
  }
  // With the same picture bytes only the palette can alter a row: if a changed entry occurs on
  // rows 10 and 11 alone, just those two are redone.
  PictureRows rows;
  for (std::size_t entry = 0; entry < platform::palette_entries; ++entry) {
    if (frame.palette[entry] != drawn_->palette[entry]) rows |= rows_of_entry_[entry];
  }
  return rows;
}

Rect FrameRenderer::draw(const ShownFrame& frame) {
  // What the last call drew becomes the frame before, on the rows it drew.
  for (const platform::OutputBand& band : last_bands_) {
    // This copy has to come before the scaler writes into image_, which would otherwise lose the
    // old pixels.
    for (int y = band.y; y < band.y + band.height; ++y)
      std::memcpy(before_.row(y) + band.x, image_.row(y) + band.x, static_cast<std::size_t>(band.width) * 4);
  }
  const bool first = !drawn_;
  const PictureRows rows = rows_to_redo(frame);
  const platform::PixelTable table = platform::pixel_table(frame.palette);
  const auto bands = scaler_.draw(memories_[frame.memory_index], table, image_.output(), rows);
  last_bands_.assign(bands.begin(), bands.end());
  drawn_ = frame;
  if (first) return {0, 0, image_.width, image_.height};

  // The limits start inside out, so the first differing pixel sets all four; right stays -1 if
  // there is none, and the result is an empty rectangle.
  int left = image_.width, right = -1, top = image_.height, bottom = -1;
  for (const platform::OutputBand& band : last_bands_) {
    for (int y = band.y; y < band.y + band.height; ++y) {
      const std::uint32_t* now = image_.row(y);
      const std::uint32_t* was = before_.row(y);
      int x = band.x;
      const int end = band.x + band.width;
      while (x < end && now[x] == was[x]) ++x;
      if (x == end) continue;
      // Needs no lower bound: the pixel at x is known to differ and stops the scan.
      int last = end - 1;
      while (now[last] == was[last]) --last;
      left = std::min(left, x);
      right = std::max(right, last);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  // Right and bottom are the last differing pixels themselves, hence the + 1: left 10 and right 12
  // make a width of 3.
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace brelvank::record
