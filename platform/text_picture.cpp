// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/text_picture.h"

#include <algorithm>

namespace brelvank::platform {

namespace {

// The text palette of a colour text mode: the six-bit levels 0, 42 and 63
// (00h, AAh and FFh), and 21 for brown's green and the bright colours' dim
// part (55h).
constexpr std::array<std::uint32_t, 16> text_colours{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Which source pixels make up each output pixel along one axis, with their
// shares in parts of outputs (an output pixel is `sources` parts wide in all):
// source s covers [s * outputs, (s + 1) * outputs) and output o covers
// [o * sources, (o + 1) * sources) in those parts.
struct Tap {
  int source;
  int weight;
};
struct AxisPlan {
  std::vector<Tap> taps;
  std::vector<std::size_t> first;  // output o takes taps first[o] .. first[o + 1] - 1
  int whole = 1;                   // the sum of an output's weights
};

AxisPlan plan_axis(int sources, int outputs) {
  AxisPlan plan;
  plan.whole = sources;
  plan.first.reserve(static_cast<std::size_t>(outputs) + 1);
  for (int o = 0; o < outputs; ++o) {
    plan.first.push_back(plan.taps.size());
    const long from = static_cast<long>(o) * sources;
    const long to = from + sources;
    for (long s = from / outputs; s < sources && s * outputs < to; ++s) {
      const long overlap = std::min(to, (s + 1) * outputs) - std::max(from, s * outputs);
      if (overlap > 0) plan.taps.push_back({static_cast<int>(s), static_cast<int>(overlap)});
    }
  }
  plan.first.push_back(plan.taps.size());
  return plan;
}

std::uint32_t mix(const std::uint32_t* pixels, std::ptrdiff_t stride, std::span<const Tap> taps, int whole) {
  if (taps.size() == 1) return pixels[taps[0].source * stride];
  long red = 0;
  long green = 0;
  long blue = 0;
  for (const Tap& tap : taps) {
    const std::uint32_t p = pixels[tap.source * stride];
    red += static_cast<long>((p >> 16) & 0xFFu) * tap.weight;
    green += static_cast<long>((p >> 8) & 0xFFu) * tap.weight;
    blue += static_cast<long>(p & 0xFFu) * tap.weight;
  }
  const auto level = [whole](long sum) { return static_cast<std::uint32_t>((sum + whole / 2) / whole); };
  return 0xFF000000u | level(red) << 16 | level(green) << 8 | level(blue);
}

}  // namespace

std::uint32_t text_colour(int index) {
  return 0xFF000000u | text_colours[static_cast<std::size_t>(index & 15)];
}

void TextPicture::draw(const TextGrid& grid, GlyphBytes glyphs) {
  std::fill(pixels_.begin(), pixels_.end(), text_colour(0));
  if (grid.columns() <= 0) return;
  const int columns = std::min(grid.columns(), grid.columns() <= 40 ? 40 : 80);
  const int cell_width = grid.columns() <= 40 ? 16 : 8;
  const int stretch = cell_width / 8;
  const int rows = std::min(grid.rows(), height / glyph_height);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const GridCell& cell = grid.cell(row, column);
      const std::uint32_t ink = text_colour(cell.attribute & 0x0F);
      const std::uint32_t paper = text_colour((cell.attribute >> 4) & 0x07);
      for (int y = 0; y < glyph_height; ++y) {
        const std::uint8_t bits =
            glyphs[static_cast<std::size_t>(cell.character) * glyph_height + static_cast<std::size_t>(y)];
        std::uint32_t* line = pixels_.data() +
                              static_cast<std::size_t>((row - 1) * glyph_height + y) * width +
                              static_cast<std::size_t>((column - 1) * cell_width);
        for (int x = 0; x < cell_width; ++x) line[x] = (bits & (0x80u >> (x / stretch))) != 0 ? ink : paper;
      }
    }
  }
}

void TextPicture::show(const OutputImage& out) const {
  if (out.pixels == nullptr || out.width <= 0 || out.height <= 0) return;
  const ScreenRect shown = letterbox(out.width, out.height);
  for (int y = 0; y < out.height; ++y) std::fill_n(out.pixels + y * out.pitch_pixels, out.width, 0xFF000000u);
  const AxisPlan across = plan_axis(width, shown.width);
  const AxisPlan down = plan_axis(height, shown.height);
  // Each picture row scaled across once, then the output rows mixed from them.
  std::vector<std::uint32_t> rows(static_cast<std::size_t>(height) * static_cast<std::size_t>(shown.width));
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* source = pixels_.data() + static_cast<std::size_t>(y) * width;
    std::uint32_t* scaled = rows.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(shown.width);
    for (int o = 0; o < shown.width; ++o) {
      const auto o_index = static_cast<std::size_t>(o);
      const std::span<const Tap> taps(across.taps.data() + across.first[o_index],
                                      across.first[o_index + 1] - across.first[o_index]);
      scaled[o] = mix(source, 1, taps, across.whole);
    }
  }
  for (int o = 0; o < shown.height; ++o) {
    const auto o_index = static_cast<std::size_t>(o);
    const std::span<const Tap> taps(down.taps.data() + down.first[o_index],
                                    down.first[o_index + 1] - down.first[o_index]);
    std::uint32_t* line = out.pixels + (shown.y + o) * out.pitch_pixels + shown.x;
    for (int x = 0; x < shown.width; ++x) line[x] = mix(rows.data() + x, shown.width, taps, down.whole);
  }
}

}  // namespace brelvank::platform
