// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The in-memory platform: every part inspectable and driven by the test.

#include "platform/memory/memory_file_system.h"
#include "platform/memory/memory_graphics_surface.h"
#include "platform/memory/memory_process.h"
#include "platform/memory/memory_standard_input.h"
#include "platform/memory/memory_text_console.h"
#include "platform/memory/memory_time_and_pace.h"
#include "platform/platform.h"

namespace brelvank::platform {

class MemoryPlatform {
 public:
  MemoryPlatform() = default;
  MemoryPlatform(const MemoryPlatform&) = delete;
  MemoryPlatform& operator=(const MemoryPlatform&) = delete;

  MemoryGraphicsSurface graphics;
  MemoryTextConsole console;
  MemoryPace pace;
  Keyboard keyboard{pace};
  MemoryStandardInput standard_input;
  MemoryTimeOfDay time_of_day;
  MemoryFileSystem files;
  MemoryProcess process;

  // The parts as the program takes them.
  Platform parts{graphics, console, keyboard, standard_input, time_of_day, pace, files, process};
};

}  // namespace brelvank::platform
