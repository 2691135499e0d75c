// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The whole platform layer, as the program above it sees it: one reference to
// each part, filled in by whoever owns the parts. A platform mixes parts of its
// own with shared ones (the recorder's display with the in-memory files, the
// browser's keyboard source with the common keyboard) without a class of its
// own for the mixture.

#include "platform/file_system.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/process_state.h"
#include "platform/text_console.h"
#include "platform/time_and_pace.h"

namespace brelvank::platform {

struct Platform {
  GraphicsSurface& graphics;
  TextConsole& console;
  Keyboard& keyboard;
  StandardInput& standard_input;
  TimeOfDay& time_of_day;
  Pace& pace;
  FileSystem& files;
  ProcessState& process;
};

}  // namespace brelvank::platform
