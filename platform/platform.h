#pragma once
// The whole platform layer, as the program above it sees it.

#include "platform/file_system.h"
#include "platform/graphics_surface.h"
#include "platform/keyboard.h"
#include "platform/process_state.h"
#include "platform/text_console.h"
#include "platform/time_and_pace.h"

namespace brelvank::platform {

class Platform {
 public:
  virtual ~Platform() = default;
  virtual GraphicsSurface& graphics() = 0;
  virtual TextConsole& console() = 0;
  virtual Keyboard& keyboard() = 0;
  virtual StandardInput& standard_input() = 0;
  virtual TimeOfDay& time_of_day() = 0;
  virtual Pace& pace() = 0;
  virtual FileSystem& files() = 0;
  virtual ProcessState& process() = 0;
};

}  // namespace brelvank::platform
