// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// An animated GIF built in memory, frame by frame: each frame only the
// rectangle that changed, the pixels in it that did not change left
// transparent, with a colour table of the colours it shows.

#include <cstdint>
#include <vector>

#include "companions/shared/image.h"
#include "companions/shared/rect.h"

struct GifFileType;

namespace brelvank::record {

using tools::Image;
using tools::Rect;

class GifEncoder {
 public:
  // The picture loops for ever.
  GifEncoder(int width, int height);
  ~GifEncoder();
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;

  // The pixels of now inside rect, shown for delay hundredths of a second,
  // as one image (more than 65535 hundredths: with holds after it). With
  // before, pixels equal to it are left as they were. Beyond the colours one
  // table holds, the rarest are shown as the nearest of the others.
  void add_frame(const Image& now, const Image* before, Rect rect, std::uint32_t delay);
  // Keeps what is shown for delay hundredths more.
  void add_hold(std::uint32_t delay);
  // The file's bytes; the encoder is done.
  std::vector<std::uint8_t> finish();

 private:
  void put_frame(const Image& now, const Image* before, Rect rect, std::uint16_t delay);
  void put_control(std::uint16_t delay, int transparent_index);
  std::uint16_t take_delay(std::uint32_t& delay);

  std::vector<std::uint8_t> bytes_;
  GifFileType* gif_ = nullptr;
};

}  // namespace brelvank::record
