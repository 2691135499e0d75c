// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The browser platform: a canvas and a text grid in the page, the page's keys
// and clock, the two files in the module's in-memory file system.

#include "platform/null_parts.h"
#include "platform/platform.h"
#include "platform/posix/posix_file_system.h"
#include "platform/web/canvas_surface.h"
#include "platform/web/page_bridge.h"
#include "platform/web/page_text_console.h"
#include "platform/web/web_key_codes.h"
#include "platform/web/web_time_and_pace.h"

namespace brelvank::platform {

class WebPlatform final {
 public:
  WebPlatform();
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  Platform& parts() { return parts_; }

 private:
  // The platform's own work between slices: keys from the page, frames.
  void serve();

  WebPace pace_{page::now_ms, [](double ms) { return page::sleep_ms(ms, false); },
                page::milliseconds_since_midnight};
  Keyboard keyboard_{pace_};
  PhysicalKeyboard keys_{keyboard_};
  WebTimeOfDay time_of_day_{pace_};
  // The module's file system is POSIX to the program; the page puts the
  // two files into its current directory before the program starts.
  PosixFileSystem files_;
  NoStandardInput standard_input_;
  PageTextConsole console_;
  CanvasSurface canvas_;
  // A page has no process of its own; its keyboard and text grid are the
  // console, and nothing is redirected.
  NoProcess process_{true};
  Platform parts_{canvas_, console_, keyboard_, standard_input_, time_of_day_, pace_, files_, process_};
};

}  // namespace brelvank::platform
