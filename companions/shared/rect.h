// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// A rectangle of whole pixels: the companions' is the one the platform's
// scaler letterboxes and draws in.

#include "platform/sharp_scaler.h"

namespace brelvank::tools {

using Rect = platform::ScreenRect;

}  // namespace brelvank::tools
