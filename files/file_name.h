// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The name checks every open runs before it asks the platform.

#include <string_view>

#include "platform/file_system.h"

namespace brelvank {

// Raises 52 for an empty name, 64 for a name holding a wildcard, a control
// character or a character that DOS names cannot hold (a colon only as the
// second character, after a drive letter), and 68 when a name relative to the
// current directory cannot be resolved because that directory is unreadable.
void check_file_name(platform::FileSystem& files, std::string_view name);

}  // namespace brelvank
