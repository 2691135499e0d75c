// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The show as a screen saver: the Linux platform's pace, clock, files and
// signals, with a window it is given for its screen and no keyboard, no
// terminal and no standard input at all. Keys are never read, so the speed
// keys stay idle and only the saver (SIGTERM) or, in a window of its own, a
// key or the close button ends it. The window is the text screen as well:
// a report is read there, and nothing is ever written to the descriptors.

#include <cstdint>

#include "platform/linux/linux_process.h"
#include "platform/linux/linux_time_and_pace.h"
#include "platform/linux/wake_sources.h"
#include "platform/linux/window_serving.h"
#include "platform/linux/window_text_console.h"
#include "platform/null_parts.h"
#include "platform/platform.h"
#include "platform/posix/posix_file_system.h"
#include "platform/saver/saver_window.h"

namespace brelvank::platform {

class SaverPlatform final {
 public:
  explicit SaverPlatform(SaverWindowPlace place);
  SaverPlatform(const SaverPlatform&) = delete;
  SaverPlatform& operator=(const SaverPlatform&) = delete;

  Platform& parts() { return parts_; }
  SaverWindow& window() { return window_; }
  int exit_status(int program_status) const;
  // After the program's end: a report it printed stays in the window (see
  // SaverWindow::hold_text_until_key).
  void hold_report() { console_.hold_report(); }

 private:
  bool wait(std::int64_t until_ns);
  void serve();
  LinuxPace::ShowResult show();

  // The process proxy hands the program's control to the window as well.
  class Process final : public ProcessState {
   public:
    Process(LinuxProcess& process, SaverWindow& window) : process_(process), window_(window) {}
    void start(ProgramControl& control) override {
      window_.set_program_control(&control);
      process_.start(control);
    }
    void give_back() override { process_.give_back(); }
    // No console to prompt on: a report never waits for a key here.
    bool input_is_console() const override { return false; }

   private:
    LinuxProcess& process_;
    SaverWindow& window_;
  };

  LinuxPace pace_;
  Keyboard keyboard_{pace_};
  LinuxTimeOfDay time_of_day_{pace_};
  PosixFileSystem files_;
  NoStandardInput standard_input_;
  SaverWindow window_;
  // The program runs only where the window is there to draw in; no copy of
  // the text anywhere and no printer.
  WindowTextConsole console_{window_, true, -1, -1};
  LinuxProcess linux_process_;
  Process process_{linux_process_, window_};
  SourceWait sources_;
  SourcesReady ready_;
  WindowEventPump window_pump_;
  std::int64_t refresh_ns_ = 0;
  bool serving_ = false;
  Platform parts_{window_, console_, keyboard_, standard_input_, time_of_day_, pace_, files_, process_};
};

}  // namespace brelvank::platform
