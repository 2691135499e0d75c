// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sharp_scaler.h"

#include <algorithm>
#include <cstring>

namespace brelvank::platform {

namespace {

constexpr std::uint32_t opaque = 0xFF000000u;

std::uint32_t channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// The weighted mix of a few pixels whose weights add up to whole, per channel,
// rounded to the nearest level.
template <typename PixelOf>
std::uint32_t mix(std::span<const std::uint16_t> weights, PixelOf pixel_of, std::uint32_t whole) {
  std::uint32_t red = whole / 2;
  std::uint32_t green = whole / 2;
  std::uint32_t blue = whole / 2;
  for (std::size_t k = 0; k < weights.size(); ++k) {
    const std::uint32_t pixel = pixel_of(k);
    red += weights[k] * channel(pixel, 16);
    green += weights[k] * channel(pixel, 8);
    blue += weights[k] * channel(pixel, 0);
  }
  return opaque | (red / whole) << 16 | (green / whole) << 8 | blue / whole;
}

// Two pixels mixed, weights adding up to Whole: the one blended column or row
// at an edge when enlarging. Plain per-channel arithmetic with a constant
// divisor, which the compiler turns into multiplications.
template <std::uint32_t Whole>
std::uint32_t mix_two(std::uint32_t a, std::uint32_t b, std::uint32_t weight_a) {
  const std::uint32_t weight_b = Whole - weight_a;
  const std::uint32_t red = (channel(a, 16) * weight_a + channel(b, 16) * weight_b + Whole / 2) / Whole;
  const std::uint32_t green = (channel(a, 8) * weight_a + channel(b, 8) * weight_b + Whole / 2) / Whole;
  const std::uint32_t blue = (channel(a, 0) * weight_a + channel(b, 0) * weight_b + Whole / 2) / Whole;
  return opaque | red << 16 | green << 8 | blue;
}

// Four pixels at a time, as eight 16-bit lanes: the low byte of each half
// (blue, red) in one vector and the high byte (green, the top byte) in
// another. Each lane is mix_two's arithmetic on one channel (at most
// 255 * 200 + 100, within 16 bits), and the compiler makes the division by
// the constant a multiplication whether or not it vectorises loops itself.
// Without vector instructions the lanes would be one at a time, four
// channels where mix_two does three, so there the plain loop stays.
using Lanes16 = std::uint16_t __attribute__((vector_size(16)));
using Lanes32 = std::uint32_t __attribute__((vector_size(16)));
constexpr int vector_pixels = sizeof(Lanes32) / sizeof(std::uint32_t);
#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__wasm_simd128__)
constexpr bool mix_in_lanes = true;
#else
constexpr bool mix_in_lanes = false;
#endif

void mix_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t weight_a, std::uint32_t* target,
              int width) {
  const auto weight = static_cast<std::uint16_t>(weight_a);
  const auto weight_b = static_cast<std::uint16_t>(surface_height - weight_a);
  int i = 0;
  for (; mix_in_lanes && i + vector_pixels <= width; i += vector_pixels) {
    Lanes16 above;
    Lanes16 below;
    std::memcpy(&above, a + i, sizeof above);
    std::memcpy(&below, b + i, sizeof below);
    const Lanes16 even =
        ((above & 0xFF) * weight + (below & 0xFF) * weight_b + surface_height / 2) / surface_height;
    const Lanes16 odd =
        ((above >> 8) * weight + (below >> 8) * weight_b + surface_height / 2) / surface_height;
    const auto mixed = reinterpret_cast<Lanes32>(even | odd << 8) | opaque;
    std::memcpy(target + i, &mixed, sizeof mixed);
  }
  for (; i < width; ++i) target[i] = mix_two<surface_height>(a[i], b[i], weight_a);
}

}  // namespace

PixelTable pixel_table(std::span<const PaletteRegister, palette_entries> palette) {
  PixelTable table{};
  for (std::size_t i = 0; i < palette_entries; ++i) table[i] = xrgb_pixel(palette[i]);
  return table;
}

ScreenRect letterbox(int output_width, int output_height) {
  const int w = std::max(output_width, 1);
  const int h = std::max(output_height, 1);
  ScreenRect rect;
  if (static_cast<long>(w) * 3 > static_cast<long>(h) * 4) {
    // Wider than 4:3: bars left and right.
    rect.height = h;
    rect.width = std::max(1, static_cast<int>((static_cast<long>(h) * 8 + 3) / 6));
    rect.x = (w - rect.width) / 2;
  } else {
    rect.width = w;
    rect.height = std::max(1, static_cast<int>((static_cast<long>(w) * 3 + 2) / 4));
    rect.y = (h - rect.height) / 2;
  }
  return rect;
}

// In units of 1/sources of an output pixel, source s covers
// [s * outputs, (s + 1) * outputs) and output i covers [i * sources, (i + 1) * sources):
// every overlap is a whole number and each output's weights add up to sources.
SharpScaler::AxisPlan SharpScaler::plan_axis(int sources, int outputs) {
  AxisPlan plan;
  plan.first.reserve(static_cast<std::size_t>(outputs) + 1);
  const long n = outputs;
  const long m = sources;
  for (long i = 0; i < n; ++i) {
    plan.first.push_back(static_cast<std::uint32_t>(plan.sources.size()));
    const long begin = i * m;
    const long end = begin + m;
    for (long s = begin / n; s < m && s * n < end; ++s) {
      const long overlap = std::min((s + 1) * n, end) - std::max(s * n, begin);
      if (overlap <= 0) continue;
      plan.sources.push_back(static_cast<std::uint16_t>(s));
      plan.weights.push_back(static_cast<std::uint16_t>(overlap));
    }
    plan.widest = std::max(plan.widest, static_cast<int>(plan.sources.size() - plan.first.back()));
  }
  plan.first.push_back(static_cast<std::uint32_t>(plan.sources.size()));
  return plan;
}

std::vector<SharpScaler::Run> SharpScaler::runs_of(const AxisPlan& plan) {
  std::vector<Run> runs;
  if (plan.widest > 2) return runs;
  for (std::size_t i = 0; i + 1 < plan.first.size(); ++i) {
    const std::uint32_t from = plan.first[i];
    const std::uint16_t source = plan.sources[from];
    const bool extends = !runs.empty() && runs.back().source == source && runs.back().weight_of_source == 0;
    if (plan.first[i + 1] - from == 1) {
      if (extends) {
        ++runs.back().copies;
      } else {
        runs.push_back({source, 1, 0});
      }
    } else if (extends) {
      runs.back().weight_of_source = plan.weights[from];
    } else {
      runs.push_back({source, 0, plan.weights[from]});
    }
  }
  return runs;
}

void SharpScaler::plan_for(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  shown_ = letterbox(width, height);
  // Fresh vectors, not resized ones, so that a smaller size gives memory back.
  across_ = plan_axis(surface_width, shown_.width);
  down_ = plan_axis(surface_height, shown_.height);
  runs_ = runs_of(across_);
  run_starts_ = std::vector<int>(runs_.size());
  int start = 0;
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    run_starts_[r] = start;
    start += runs_[r].copies + (runs_[r].weight_of_source != 0 ? 1 : 0);
  }
  row_begin_.fill(shown_.height);
  row_end_.fill(0);
  for (std::size_t j = 0; j + 1 < down_.first.size(); ++j) {
    for (std::uint32_t k = down_.first[j]; k < down_.first[j + 1]; ++k) {
      const std::uint16_t y = down_.sources[k];
      row_begin_[y] = std::min(row_begin_[y], static_cast<int>(j));
      row_end_[y] = std::max(row_end_[y], static_cast<int>(j) + 1);
    }
  }
  const auto lines = static_cast<std::size_t>(down_.widest);
  static_assert(line_spare >= vector_pixels - 1);
  line_pixels_ = std::vector<std::uint32_t>(lines * line_stride());
  line_row_ = std::vector<int>(lines, -1);
  bands_ = {};
}

const std::uint32_t* SharpScaler::scaled_row(std::span<const std::uint8_t, display_memory_size> memory,
                                             const PixelTable& table, int y, int from, int to) {
  const auto slot = static_cast<std::size_t>(y) % line_row_.size();
  std::uint32_t* line = line_pixels_.data() + slot * line_stride();
  if (line_row_[slot] == y) return line;
  line_row_[slot] = y;
  const std::uint8_t* indices = memory.data() + static_cast<std::size_t>(y) * surface_width;
  if (!runs_.empty()) {
    // From the run that holds output column from, whole runs up to to.
    for (std::size_t r = first_run_; r < runs_.size() && run_starts_[r] < to; ++r) {
      const Run& run = runs_[r];
      std::uint32_t* target = line + run_starts_[r];
      const std::uint32_t pixel = table[indices[run.source]];
      // A vector of copies at a time, at least one: the few past the run are
      // the next run's to write, or the line's spare pixels at its end.
      const Lanes32 copies = Lanes32{} + pixel;
      int k = 0;
      do {
        std::memcpy(target + k, &copies, sizeof copies);
        k += vector_pixels;
      } while (k < run.copies);
      if (run.weight_of_source != 0) {
        target[run.copies] =
            mix_two<surface_width>(pixel, table[indices[run.source + 1]], run.weight_of_source);
      }
    }
    return line;
  }
  for (int i = from; i < to; ++i) {
    const std::uint32_t entry = across_.first[static_cast<std::size_t>(i)];
    const std::uint32_t count = across_.first[static_cast<std::size_t>(i) + 1] - entry;
    const std::uint16_t* sources = across_.sources.data() + entry;
    if (count == 1) {
      line[i] = table[indices[*sources]];
      continue;
    }
    if (count == 2) {
      line[i] = mix_two<surface_width>(table[indices[sources[0]]], table[indices[sources[1]]],
                                       across_.weights[entry]);
      continue;
    }
    line[i] = mix(
        std::span(across_.weights.data() + entry, count),
        [&](std::size_t k) { return table[indices[sources[k]]]; }, surface_width);
  }
  return line;
}

std::span<const OutputBand> SharpScaler::draw(std::span<const std::uint8_t, display_memory_size> memory,
                                              const PixelTable& table, const OutputImage& out,
                                              const PictureRows& rows, PictureColumns columns) {
  bands_.clear();
  columns = {std::max(columns.first, 0), std::min(columns.last, surface_width - 1)};
  if (out.width <= 0 || out.height <= 0 || out.pixels == nullptr || rows.none() || columns.empty()) {
    return bands_;
  }
  plan_for(out.width, out.height);
  std::fill(line_row_.begin(), line_row_.end(), -1);
  // The output columns any of these picture columns covers, by the rule:
  // column c covers [c * width / 320, (c + 1) * width / 320).
  const long width = shown_.width;
  const int from = static_cast<int>(columns.first * width / surface_width);
  const int to = static_cast<int>(((columns.last + 1) * width + surface_width - 1) / surface_width);
  const auto span_pixels = static_cast<std::size_t>(to - from);
  if (!runs_.empty()) {
    first_run_ = static_cast<std::size_t>(std::upper_bound(run_starts_.begin(), run_starts_.end(), from) -
                                          run_starts_.begin() - 1);
  }
  std::array<const std::uint32_t*, surface_height> lines{};
  // Only the output rows that show a marked picture row, each once, top to bottom.
  int next = 0;
  for (int marked = 0; marked < surface_height; ++marked) {
    if (!rows.test(static_cast<std::size_t>(marked))) continue;
    const int end = row_end_[static_cast<std::size_t>(marked)];
    for (int j = std::max(next, row_begin_[static_cast<std::size_t>(marked)]); j < end; ++j) {
      const std::uint32_t first = down_.first[static_cast<std::size_t>(j)];
      const std::uint32_t count = down_.first[static_cast<std::size_t>(j) + 1] - first;
      const std::uint16_t* sources = down_.sources.data() + first;
      const int y = shown_.y + j;
      std::uint32_t* target = out.pixels + static_cast<std::ptrdiff_t>(y) * out.pitch_pixels + shown_.x;
      if (count == 1) {
        std::memcpy(target + from, scaled_row(memory, table, *sources, from, to) + from,
                    span_pixels * sizeof(std::uint32_t));
      } else if (count == 2) {
        const std::uint32_t* above = scaled_row(memory, table, sources[0], from, to);
        mix_rows(above + from, scaled_row(memory, table, sources[1], from, to) + from, down_.weights[first],
                 target + from, to - from);
      } else {
        for (std::uint32_t k = 0; k < count; ++k) lines[k] = scaled_row(memory, table, sources[k], from, to);
        const std::span<const std::uint16_t> row_weights(down_.weights.data() + first, count);
        for (int i = from; i < to; ++i) {
          target[i] = mix(
              row_weights, [&](std::size_t k) { return lines[k][i]; }, surface_height);
        }
      }
      if (!bands_.empty() && bands_.back().y + bands_.back().height == y) {
        ++bands_.back().height;
      } else {
        bands_.push_back({shown_.x + from, y, to - from, 1});
      }
    }
    next = std::max(next, end);
  }
  return bands_;
}

void SharpScaler::fill_bars(const OutputImage& out) {
  if (out.width <= 0 || out.height <= 0 || out.pixels == nullptr) return;
  plan_for(out.width, out.height);
  for (int y = 0; y < out.height; ++y) {
    std::uint32_t* row = out.pixels + static_cast<std::ptrdiff_t>(y) * out.pitch_pixels;
    if (y < shown_.y || y >= shown_.y + shown_.height) {
      std::fill(row, row + out.width, opaque);
      continue;
    }
    std::fill(row, row + shown_.x, opaque);
    std::fill(row + shown_.x + shown_.width, row + out.width, opaque);
  }
}

std::vector<OutputBand> scale_picture(std::span<const std::uint8_t, display_memory_size> memory,
                                      const PixelTable& table, const OutputImage& out) {
  SharpScaler scaler;
  scaler.fill_bars(out);
  const auto bands = scaler.draw(memory, table, out, every_picture_row());
  return {bands.begin(), bands.end()};
}

}  // namespace brelvank::platform
