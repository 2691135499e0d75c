// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The window's text screen font: code page 437 in 8x16 cells, made at build
// time from Debian's console-data font (tools/make_cp437_font.cpp).

#include <array>
#include <cstdint>

#include "platform/text_picture.h"

namespace brelvank::platform {

extern const std::array<std::uint8_t, font_bytes> cp437_glyphs;

}  // namespace brelvank::platform
