// SPDX-License-Identifier: GPL-2.0-or-later
#include "companions/import/area_average.h"

#include <algorithm>
#include <cmath>

namespace brelvank::tools {

namespace {

// Resamples in two steps for each source row: the row is first averaged across into a row of
// target width, then that row is added, weighted, to the target rows it overlaps. One table
// builder serves both directions, called with the widths and then with the heights. The target is
// summed up in place, so besides it only one source row and one averaged row are held.
struct Tap {
  int index;
  float weight;
};

// For each source pixel, the target pixels it overlaps and its share of each:
// target pixel t covers the source interval [t s / T, (t + 1) s / T).
std::vector<std::vector<Tap>> source_taps(int source_size, int target_size) {
  std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(source_size));
  const double scale = static_cast<double>(source_size) / target_size;
  for (int t = 0; t < target_size; ++t) {
    const double start = t * scale;
    const double end = (t + 1) * scale;
    const int first = static_cast<int>(std::floor(start));
    // The interval is half open, so its last pixel is ceil(end) - 1; the min keeps a rounded-up
    // end inside the source. From 5 pixels to 2 the scale is 2.5: target 0 takes pixels 0 to 2,
    // target 1 takes 2 to 4.
    const int last = std::min(source_size - 1, static_cast<int>(std::ceil(end)) - 1);
    for (int s = first; s <= last; ++s) {
      const double overlap = std::min(end, s + 1.0) - std::max(start, static_cast<double>(s));
      // Dividing by the scale makes the weights of one target pixel add up to 1: in that example
      // 0.4, 0.4 and 0.2.
      if (overlap > 0) taps[static_cast<std::size_t>(s)].push_back({t, static_cast<float>(overlap / scale)});
    }
  }
  return taps;
}

}  // namespace

std::vector<float> area_average(int width, int height, int channels, const SourceRow& source_row,
                                int target_width, int target_height) {
  const auto columns = source_taps(width, target_width);
  const auto rows = source_taps(height, target_height);
  const auto c = static_cast<std::size_t>(channels);
  const std::size_t target_row_size = static_cast<std::size_t>(target_width) * c;
  std::vector<float> target(target_row_size * static_cast<std::size_t>(target_height), 0.0f);
  std::vector<float> source(static_cast<std::size_t>(width) * c);
  std::vector<float> across(target_row_size);
  for (int y = 0; y < height; ++y) {
    source_row(y, source);
    // The loop below adds into this reused row, so the previous row's sums must go first.
    std::fill(across.begin(), across.end(), 0.0f);
    for (int x = 0; x < width; ++x) {
      const float* pixel = &source[static_cast<std::size_t>(x) * c];
      for (const Tap& tap : columns[static_cast<std::size_t>(x)]) {
        float* into = &across[static_cast<std::size_t>(tap.index) * c];
        for (std::size_t k = 0; k < c; ++k) into[k] += tap.weight * pixel[k];
      }
    }
    for (const Tap& tap : rows[static_cast<std::size_t>(y)]) {
      float* into = &target[static_cast<std::size_t>(tap.index) * target_row_size];
      for (std::size_t i = 0; i < target_row_size; ++i) into[i] += tap.weight * across[i];
    }
  }
  return target;
}

}  // namespace brelvank::tools
