// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The memory-image picture file: a 7-byte header (marker, target segment,
// target offset, length, little-endian) and the data, copied unchanged into
// the memory the header names.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/file_system.h"
#include "platform/graphics_surface.h"

namespace brelvank {

// Loads the named file on a channel of its own, closed again on every path.
// The name rules and open errors are those of a numbered file (52, 64, 68,
// 53, 76, 75, 70, 57); a header or data shorter than the header says raises
// 54, with the data bytes read so far already in display memory.
//
// With an offset, the target is that offset within the program's default
// data segment, which holds nothing of the show's: the data is read and
// checked but lands nowhere. Without one, the header's segment:offset names
// the target.
void load_picture(platform::FileSystem& files, platform::GraphicsSurface& display, std::string_view name,
                  std::optional<std::uint16_t> offset = std::nullopt);

}  // namespace brelvank
