// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The page's keys: KeyboardEvent.code names the physical key, as the PC's
// scan codes do, so the layout the visitor types with does not matter.

#include <string_view>

#include "platform/pc_key_sends.h"

namespace brelvank::platform {

// The key of a KeyboardEvent.code, its id the code's place in the table; a
// code of no PC key sends nothing and has no id (-1).
PhysicalKey web_key(std::string_view code);

}  // namespace brelvank::platform
