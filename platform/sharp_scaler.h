// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The picture as it is shown: the indexed 320x200 surface through the palette,
// scaled sharp to the 4:3 shape it had on a PC monitor, into 32-bit XRGB8888
// pixels anyone can hand on (a window's framebuffer, a recording, a PNG).
//
// The scaling rule, on each axis alone, is area coverage. Inside the letterbox
// L (see letterbox()), picture column x covers the output span
// [x * L.width / 320, (x + 1) * L.width / 320) and picture row y covers
// [y * L.height / 200, (y + 1) * L.height / 200). An output pixel's colour is
// the mix of the picture pixels that cover it, each weighted by the area it
// covers, per channel, rounded to the nearest level. Enlarged, this gives
// whole-factor columns and rows with hard edges and at most one blended output
// column or row where a picture column or row ends inside an output pixel, so
// every picture row comes out equally tall (to within that one row); shrunk
// (a window narrower than 320), it is the plain box average. Outside the
// letterbox the bars are black.
//
// Nothing here knows SDL or any system: the window, the recorder and the
// exporter all draw through this, so they show the same pixels.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics_surface.h"

namespace brelvank::platform {

// The 8-bit level nearest to a 6-bit DAC level v (0..63): round(v * 255 / 63).
// 255 * v / 63 never has a fraction of exactly one half, so adding 31 before
// the division rounds correctly.
constexpr std::uint8_t eight_bit_level(std::uint8_t v) {
  return static_cast<std::uint8_t>(((v & 0x3F) * 255 + 31) / 63);
}

// A palette register as a 32-bit XRGB8888 pixel (the unused top byte set, as
// the usual window framebuffers and textures keep it).
constexpr std::uint32_t xrgb_pixel(PaletteRegister colour) {
  return 0xFF000000u | static_cast<std::uint32_t>(eight_bit_level(colour.red)) << 16 |
         static_cast<std::uint32_t>(eight_bit_level(colour.green)) << 8 | eight_bit_level(colour.blue);
}

// The 256 palette entries as pixels: the table the scaler looks indices up in.
using PixelTable = std::array<std::uint32_t, palette_entries>;
PixelTable pixel_table(std::span<const PaletteRegister, palette_entries> palette);

// A rectangle of whole pixels: its top left corner and its size.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The largest 4:3 rectangle centred in an output of the given size (at least
// 1x1); the bars around it stay black.
ScreenRect letterbox(int output_width, int output_height);

// A set of picture rows, bit y for row y.
using PictureRows = std::bitset<surface_height>;
inline PictureRows every_picture_row() { return PictureRows{}.set(); }

// A span of picture columns, first to last; empty when first > last.
struct PictureColumns {
  int first = 0;
  int last = surface_width - 1;
  static constexpr PictureColumns none() { return {surface_width, -1}; }
  bool empty() const { return first > last; }
  // Grows to take in the other span as well.
  void include(const PictureColumns& other) {
    first = first < other.first ? first : other.first;
    last = last > other.last ? last : other.last;
  }
  friend bool operator==(const PictureColumns&, const PictureColumns&) = default;
};

// Where the scaler draws: XRGB8888 pixels, row r starting at
// pixels + r * pitch_pixels.
struct OutputImage {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t pitch_pixels = 0;
};

// A band of output rows that was drawn: rows [y, y + height), x to x + width.
using OutputBand = ScreenRect;

// Draws the whole picture into the image, bars black; returns the bands of the
// letterbox it wrote. For a single picture; a display that keeps drawing the
// same size keeps a SharpScaler instead.
std::vector<OutputBand> scale_picture(std::span<const std::uint8_t, display_memory_size> memory,
                                      const PixelTable& table, const OutputImage& out);

// The scaler for one output size at a time, planned once per size, with room
// for a few scaled picture rows and nothing sized by the whole output.
class SharpScaler {
 public:
  // Draws the output pixels that show any of the given picture rows within
  // the given columns (the blended row or column at an edge when either
  // neighbour is given) and returns them, top to bottom, in bands of adjacent
  // rows. Nothing else of the image is touched: the bars only by
  // fill_bars(). Valid until the next call.
  std::span<const OutputBand> draw(std::span<const std::uint8_t, display_memory_size> memory,
                                   const PixelTable& table, const OutputImage& out, const PictureRows& rows,
                                   PictureColumns columns = {});
  // Paints everything outside the letterbox black.
  void fill_bars(const OutputImage& out);
  // The letterbox of the last size drawn.
  ScreenRect shown() const { return shown_; }

 private:
  // Which source pixels make up each output pixel along one axis, and the
  // share of each in parts of the axis's whole (320 across, 200 down).
  struct AxisPlan {
    std::vector<std::uint16_t> sources;
    std::vector<std::uint16_t> weights;
    std::vector<std::uint32_t> first;  // output i takes entries first[i] .. first[i + 1] - 1
    int widest = 0;                    // the most sources any output pixel takes
  };
  // Enlarging across, a scaled row is runs in column order: copies of one
  // picture column's pixel, then perhaps the pixel blended with the next
  // column's, weight_of_source its share (0: no blended pixel).
  struct Run {
    std::uint16_t source = 0;
    std::uint16_t copies = 0;
    std::uint16_t weight_of_source = 0;
  };
  static std::vector<Run> runs_of(const AxisPlan& plan);
  static AxisPlan plan_axis(int sources, int outputs);
  void plan_for(int width, int height);
  // Picture row y scaled across, output columns [from, to) of it.
  const std::uint32_t* scaled_row(std::span<const std::uint8_t, display_memory_size> memory,
                                  const PixelTable& table, int y, int from, int to);

  int width_ = -1;
  int height_ = -1;
  ScreenRect shown_;
  AxisPlan across_;
  AxisPlan down_;
  std::vector<Run> runs_;        // empty when shrinking across
  std::vector<int> run_starts_;  // the output column each run starts at
  std::size_t first_run_ = 0;    // the run that holds the first column being drawn
  // The output rows each picture row shows in: [row_begin_[y], row_end_[y]).
  std::array<int, surface_height> row_begin_{};
  std::array<int, surface_height> row_end_{};
  // A few picture rows already scaled across, slot y % count, for the rows
  // that blend them; each with a few spare pixels past its end.
  static constexpr int line_spare = 4;
  std::size_t line_stride() const { return static_cast<std::size_t>(shown_.width + line_spare); }
  std::vector<std::uint32_t> line_pixels_;
  std::vector<int> line_row_;
  std::vector<OutputBand> bands_;
};

}  // namespace brelvank::platform
