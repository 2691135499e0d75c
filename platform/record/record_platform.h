// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The recording platform: the show runs on it unchanged, in virtual time, with
// keys from a script and files from the current directory, and its display
// keeps a log of everything the window would have shown. The script's times
// count from the window's first opening, where the recording starts.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/linux/linux_file_system.h"
#include "platform/platform.h"
#include "platform/record/record_console.h"
#include "platform/record/record_surface.h"
#include "platform/record/record_time.h"

namespace brelvank::platform {

// Scan codes of set 1 that the keyboard sends at one tick.
struct ScriptedKey {
  std::uint64_t tick = 0;  // from the window's first opening
  std::vector<std::uint8_t> codes;
};

class RecordPlatform final {
 public:
  explicit RecordPlatform(const std::vector<ScriptedKey>& keys);
  RecordPlatform(const RecordPlatform&) = delete;
  RecordPlatform& operator=(const RecordPlatform&) = delete;

  Platform& parts() { return parts_; }

  // Ends the program through its end sequence that many ticks after the
  // window's first opening, as the window's close button would.
  void stop_at(std::uint64_t tick);
  // The same at the next tick.
  void stop_soon();
  // The tick the window first opened at, once it has.
  std::optional<std::uint64_t> opened_at() const { return opened_at_; }
  // Whether the program was ended by a stop rather than by itself.
  bool stopped() const { return stopped_; }

  RecordSurface& surface() { return surface_; }
  const RecordConsole& console() const { return console_; }
  const RecordPace& pace() const { return pace_; }

 private:
  class NoInput final : public StandardInput {
   public:
    bool redirected() const override { return false; }
    std::optional<std::uint8_t> read_byte() override { return std::nullopt; }
  };
  // No terminal to set up or give back; the program's control is kept for
  // the stop.
  class Process final : public ProcessState {
   public:
    void start(ProgramControl& control) override { control_ = &control; }
    void give_back() override {}
    bool input_is_console() const override { return false; }
    ProgramControl* control() const { return control_; }

   private:
    ProgramControl* control_ = nullptr;
  };

  void opened();
  void stop_now();
  void answer_report();

  RecordPace pace_;
  Keyboard keyboard_{pace_};
  RecordTimeOfDay time_of_day_{pace_};
  RecordSurface surface_{pace_};
  RecordConsole console_;
  NoInput standard_input_;
  LinuxFileSystem files_;
  Process process_;
  std::vector<ScriptedKey> keys_;
  std::optional<std::uint64_t> opened_at_;
  std::optional<std::uint64_t> stop_after_;  // ticks from the opening
  bool stopped_ = false;
  std::uint64_t stop_tick_ = 0;
  std::size_t answered_length_ = 0;
  Platform parts_{surface_, console_, keyboard_, standard_input_, time_of_day_, pace_, files_, process_};
};

}  // namespace brelvank::platform
