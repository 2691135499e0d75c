// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The real platform: SDL2 window, terminal, time of day, files, process.

#include "platform/linux/console_choice.h"
#include "platform/linux/linux_process.h"
#include "platform/linux/linux_standard_input.h"
#include "platform/linux/linux_time_and_pace.h"
#include "platform/linux/sdl_window.h"
#include "platform/linux/terminal_console.h"
#include "platform/linux/terminal_keys.h"
#include "platform/linux/wake_sources.h"
#include "platform/linux/window_serving.h"
#include "platform/linux/window_text_console.h"
#include "platform/null_parts.h"
#include "platform/platform.h"
#include "platform/posix/posix_file_system.h"

namespace brelvank::platform {

class LinuxPlatform final {
 public:
  // The console as chosen at start (see console_choice.h); by default the
  // terminal's rules.
  explicit LinuxPlatform(ConsoleChoice choice = {});
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  // The parts as the program takes them.
  Platform& parts() { return parts_; }
  // The process's exit status for the status the program ended with.
  int exit_status(int program_status) const;
  // After the program's end, where the window is the console: a report it
  // printed stays in the window until a key or the close button.
  void hold_report();
  // Whether the window is the console (a display could be reached for it).
  bool window_is_console() const { return window_is_console_; }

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
    Process(LinuxProcess& process, SdlWindow& window, const bool& window_keys_only)
        : process_(process), window_(window), window_keys_only_(window_keys_only) {}
    void start(ProgramControl& control) override {
      window_.set_program_control(&control);
      process_.start(control);
    }
    void give_back() override { process_.give_back(); }
    // With the window as the console, its keys are the console's while it is there.
    bool input_is_console() const override {
      return window_keys_only_ ? window_.has_window() : process_.input_is_console();
    }

   private:
    LinuxProcess& process_;
    SdlWindow& window_;
    const bool& window_keys_only_;
  };

  // The parts the choice gives the program.
  TextConsole& chosen_console();
  StandardInput& chosen_input();

  LinuxPace pace_;
  Keyboard keyboard_{pace_};
  LinuxTimeOfDay time_of_day_{pace_};
  PosixFileSystem files_;
  LinuxStandardInput standard_input_;
  TerminalConsole console_;
  TerminalKeySource terminal_keys_;
  SdlWindow window_{keyboard_};
  ConsoleChoice choice_;
  // Decided before the program starts: whether the window is the console,
  // which needs a display that can be reached (SDL's video started now).
  bool window_is_console_;
  WindowTextConsole window_console_;
  // Where the window was to be the console but none can be had: no key can
  // ever come, and a key wait ends the program as the end of an input does.
  LinuxStandardInput no_input_{-1};
  NoStandardInput window_input_;
  LinuxProcess linux_process_;
  Process process_{linux_process_, window_, window_keys_only_};
  bool window_keys_only_;
  SourceWait sources_;
  SourcesReady ready_;
  WindowEventPump window_pump_;
  std::uint64_t blocked_serves_ = 0;
  std::int64_t refresh_ns_ = 0;
  bool serving_ = false;
  Platform parts_{window_, chosen_console(), keyboard_, chosen_input(), time_of_day_,
                  pace_,   files_,           process_};
};

}  // namespace brelvank::platform
