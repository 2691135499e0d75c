// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// One frame as a PNG file's bytes (8-bit RGB).

#include <cstdint>
#include <vector>

#include "companions/record/frame_image.h"

namespace brelvank::record {

std::vector<std::uint8_t> encode_png(const Image& image);

}  // namespace brelvank::record
