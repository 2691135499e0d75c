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

class MemoryPlatform : public Platform {
 public:
  GraphicsSurface& graphics() override { return graphics_; }
  TextConsole& console() override { return console_; }
  Keyboard& keyboard() override { return keyboard_; }
  StandardInput& standard_input() override { return standard_input_; }
  TimeOfDay& time_of_day() override { return time_of_day_; }
  Pace& pace() override { return pace_; }
  FileSystem& files() override { return files_; }
  ProcessState& process() override { return process_; }

  MemoryGraphicsSurface graphics_;
  MemoryTextConsole console_;
  MemoryPace pace_;
  Keyboard keyboard_{pace_};
  MemoryStandardInput standard_input_;
  MemoryTimeOfDay time_of_day_;
  MemoryFileSystem files_;
  MemoryProcess process_;
};

}  // namespace brelvank::platform
