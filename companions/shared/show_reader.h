// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The show's two files read by the show's own readers, in the show's order,
// onto an in-memory screen: what the show shows before its first light.

#include <array>
#include <cstdint>

#include "platform/file_system.h"
#include "platform/graphics_surface.h"

namespace brelvank::tools {

inline constexpr const char* show_list_name = "brelvank.qpl";
inline constexpr const char* show_picture_name = "brelvank.bin";

struct ShowScreen {
  std::array<std::uint8_t, platform::visible_bytes> pixels{};
  std::array<platform::PaletteRegister, platform::palette_entries> palette{};
};

// Enters the graphics screen (default palette, memory cleared), applies
// brelvank.qpl pair by pair, loads brelvank.bin. An error the show would stop
// at is thrown as FileProblem naming the file and the show's error number.
ShowScreen read_show(platform::FileSystem& files);

}  // namespace brelvank::tools
