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

  MemoryGraphicsSurface graphics_;
  MemoryTextConsole console_;
  MemoryPace pace_;
  Keyboard keyboard_{pace_};
  MemoryStandardInput standard_input_;
  MemoryTimeOfDay time_of_day_;
  MemoryFileSystem files_;
  MemoryProcess process_;

  // The parts as the program takes them.
  Platform parts{graphics_, console_, keyboard_, standard_input_, time_of_day_, pace_, files_, process_};
};

}  // namespace brelvank::platform
