// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The real platform: SDL2 window, terminal, time of day, files, process.

#include "platform/linux/linux_process.h"
#include "platform/linux/linux_standard_input.h"
#include "platform/linux/linux_time_and_pace.h"
#include "platform/linux/sdl_window.h"
#include "platform/linux/terminal_console.h"
#include "platform/linux/terminal_keys.h"
#include "platform/linux/wake_sources.h"
#include "platform/platform.h"
#include "platform/posix/posix_file_system.h"

namespace brelvank::platform {

class LinuxPlatform final {
 public:
  LinuxPlatform();
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  // The parts as the program takes them.
  Platform& parts() { return parts_; }
  // The process's exit status for the status the program ended with.
  int exit_status(int program_status) const;

 private:
  // The pace's one wait: until real time reaches until_ns, or a source (the
  // window's connection, the terminal, a signal) has something.
  bool wait(std::int64_t until_ns);
  // The platform's own work after a wait, for the sources that had something.
  void serve();
  // The same from a wait of the program's own (a slow pipe, a long read):
  // the sources looked at first, and a change presented when it may be.
  void serve_while_blocked();
  // The pace's moment to show the picture.
  LinuxPace::ShowResult show();

  // The process proxy hands the program's control to the window as well.
  class Process final : public ProcessState {
   public:
    Process(LinuxProcess& process, SdlWindow& window) : process_(process), window_(window) {}
    void start(ProgramControl& control) override {
      window_.set_program_control(&control);
      process_.start(control);
    }
    void give_back() override { process_.give_back(); }
    bool input_is_console() const override { return process_.input_is_console(); }

   private:
    LinuxProcess& process_;
    SdlWindow& window_;
  };

  LinuxPace pace_;
  Keyboard keyboard_{pace_};
  LinuxTimeOfDay time_of_day_{pace_};
  PosixFileSystem files_;
  LinuxStandardInput standard_input_;
  TerminalConsole console_;
  TerminalKeySource terminal_keys_;
  SdlWindow window_{keyboard_};
  LinuxProcess linux_process_;
  Process process_{linux_process_, window_};
  SourceWait sources_;
  SourcesReady ready_;
  std::uint64_t last_pump_tick_ = 0;
  std::uint64_t blocked_serves_ = 0;
  std::int64_t refresh_ns_ = 0;
  // Whether SDL may have read events off the connection since the last wait.
  bool window_called_ = true;
  std::uint64_t presents_seen_ = 0;
  bool serving_ = false;
  Platform parts_{window_, console_, keyboard_, standard_input_, time_of_day_, pace_, files_, process_};
};

}  // namespace brelvank::platform
