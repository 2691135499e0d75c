// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Draws the recorded frames one after another through the window's sharp
// scaler, redoing only the picture rows whose colours changed, and tells
// which rectangle of the output differs from the frame before.

#include <array>
#include <bitset>
#include <optional>
#include <vector>

#include "companions/record/screen_timeline.h"
#include "companions/shared/image.h"
#include "companions/shared/rect.h"
#include "platform/sharp_scaler.h"

namespace brelvank::record {

using tools::Image;
using tools::Rect;

class FrameRenderer {
 public:
  // An output of 320 * scale by 240 * scale pixels.
  FrameRenderer(int scale, const std::vector<platform::PictureMemory>& memories);

  // Draws the frame; returns the smallest rectangle holding every pixel that
  // differs from the frame drawn before (the whole image for the first).
  Rect draw(const ShownFrame& frame);
  // The frame just drawn, and the one before it (valid inside the last rectangle).
  const Image& image() const { return image_; }
  const Image& before() const { return before_; }

 private:
  platform::PictureRows rows_to_redo(const ShownFrame& frame);

  const std::vector<platform::PictureMemory>& memories_;
  platform::SharpScaler scaler_;
  Image image_;
  Image before_;
  std::optional<ShownFrame> drawn_;
  // For the memory drawn last: the picture rows that hold each entry.
  std::array<platform::PictureRows, platform::palette_entries> rows_of_entry_{};
  std::vector<platform::OutputBand> last_bands_;
};

}  // namespace brelvank::record
