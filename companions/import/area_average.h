// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Resampling by area: every target pixel is the mean of the source area it
// covers, so a shrunken picture keeps its light and a grown one its edges.

#include <functional>
#include <span>
#include <vector>

namespace brelvank::tools {

// Fills one source row of width x channels values.
using SourceRow = std::function<void(int y, std::span<float> row)>;

// The source, width x height pixels of some channels, given row by row,
// averaged into target_width x target_height pixels of the same channels.
// The source is read once, one row at a time.
std::vector<float> area_average(int width, int height, int channels, const SourceRow& source_row,
                                int target_width, int target_height);

}  // namespace brelvank::tools
