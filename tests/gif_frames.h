// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A GIF decoded with giflib and played frame by frame onto its canvas, as a
// viewer shows it: each frame's pixels over what the frames before left, the
// transparent ones let through.

#include <gif_lib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelvank::testing {

struct PlayedFrame {
  std::uint32_t start = 0;  // hundredths of a second from the start
  // Taken as the file gives it: a delay of 0 stays 0, and the next frame then has the same start.
  std::uint32_t delay = 0;
  std::vector<std::uint32_t> canvas;  // 0xRRGGBB after this frame is drawn
};

struct PlayedGif {
  int width = 0;
  int height = 0;
  bool loops = false;  // a NETSCAPE2.0 extension asks to loop for ever
  std::vector<PlayedFrame> frames;

  // No bounds are checked: x and y must lie within width and height, and the frame must be one of
  // this PlayedGif's, whose width sets the row length.
  std::uint32_t at(const PlayedFrame& frame, int x, int y) const {
    return frame
        .canvas[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
  // Starts are running sums of the delays, so the last frame gives the total: delays of 10, 20 and
  // 5 start at 0, 10 and 30 and last 35.
  std::uint32_t duration() const { return frames.empty() ? 0 : frames.back().start + frames.back().delay; }
};

inline PlayedGif play_gif(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) throw std::runtime_error("cannot open " + path);
  if (DGifSlurp(gif) != GIF_OK) {
    DGifCloseFile(gif, &error);
    throw std::runtime_error("cannot decode " + path);
  }
  PlayedGif played;
  played.width = gif->SWidth;
  played.height = gif->SHeight;
  // One canvas lasts through the whole loop, which is how a frame shows over those before it.
  // Pixels not yet drawn read as 0, black.
  std::vector<std::uint32_t> canvas(
      static_cast<std::size_t>(played.width) * static_cast<std::size_t>(played.height), 0);
  std::uint32_t time = 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0")
        played.loops = true;
    }
    GraphicsControlBlock control{};
    // A frame without a graphics control extension leaves this block as set here: delay 0 and a
    // transparent index that no pixel matches. Zero here would make colour 0 transparent.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    const ColorMapObject* map =
        image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
    if (map == nullptr) throw std::runtime_error("a frame without colours");
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        // Tested before the range, so that a transparent index may lie beyond the colour table.
        if (index == control.TransparentColor) continue;
        if (index >= map->ColorCount) throw std::runtime_error("an index beyond the colour table");
        const GifColorType c = map->Colors[index];
        // Frames may be smaller than the canvas: pixel (3, 2) of a frame at left 10, top 5 on a
        // canvas 100 wide lands at 7 * 100 + 13 = 713.
        canvas[static_cast<std::size_t>(d.Top + y) * static_cast<std::size_t>(played.width) +
               static_cast<std::size_t>(d.Left + x)] =
            static_cast<std::uint32_t>(c.Red) << 16 | static_cast<std::uint32_t>(c.Green) << 8 | c.Blue;
      }
    }
    const auto delay = static_cast<std::uint32_t>(control.DelayTime);
    // Stores a copy of the canvas, which later frames leave alone.
    played.frames.push_back({time, delay, canvas});
    time += delay;
  }
  DGifCloseFile(gif, &error);
  return played;
}

}  // namespace brelvank::testing
