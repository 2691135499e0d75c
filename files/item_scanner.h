// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Gathers the text of one item of a numbered file.

#include <cstddef>
#include <string>

#include "files/open_file.h"

namespace brelvank {

// Only this much of an item is interpreted; the rest of a longer item is
// read and dropped, so an item never costs more memory than this.
inline constexpr std::size_t item_text_limit = 255;

// Reads one item and the separator after it. An item ends at a comma, a space,
// a carriage return (with a line feed right after it) or the end of the file;
// a line feed is part of the item, and so is a tab. The end of the file before
// the first character raises 62.
std::string scan_item(OpenFile& file);

}  // namespace brelvank
